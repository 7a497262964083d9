#!/usr/bin/env bash
# The quick check before a commit: clang-format and clang-tidy on the C++ files changed
# since the last commit (staged or not, new ones too), then the headless logic tests of
# the warnings-as-errors build, configured and built first where needed. The whole test
# command (scripts/test.sh) still runs before a branch is merged.
set -euo pipefail
cd "$(dirname "$0")/.."
jobs="$(nproc)"

mapfile -t changed < <(
  {
    git diff --name-only --diff-filter=d HEAD -- '*.cpp' '*.h'
    git ls-files --others --exclude-standard -- '*.cpp' '*.h'
  } | sort -u
)

echo "=== format (clang-format): ${#changed[@]} changed files"
if ((${#changed[@]})); then
  clang-format --dry-run --Werror "${changed[@]}"
fi

if [[ ! -f build/ci-werror/CMakeCache.txt ]]; then
  cmake --preset ci-werror >/dev/null
fi
cmake --build --preset ci-werror -j"${jobs}" --target logic_tests >/dev/null

# The sources the build compiles but the GoogleTest case files, as the test command
# checks them.
mapfile -t sources < <(printf '%s\n' "${changed[@]}" | grep -E '\.cpp$' | grep -v '_test\.cpp$' || true)
echo "=== clang-tidy: ${#sources[@]} changed sources"
if ((${#sources[@]})); then
  printf '%s\n' "${sources[@]}" |
    xargs -P"${jobs}" -n1 clang-tidy -p build/ci-werror --quiet --warnings-as-errors='*' \
      2> >(grep -v 'warnings\? generated\.$' >&2)
fi

echo "=== logic tests"
ctest --preset ci-werror -R '^logic\.' --parallel "${jobs}" --progress
echo "=== check passed"
