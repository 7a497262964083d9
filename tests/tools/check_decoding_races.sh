#!/bin/sh
# Runs the case whose two decoding workers load their first pictures side by side under
# helgrind, and fails on a race inside the PNG loader or libpng. The flag word that every
# IMG_Init call ors in is left aside: each load writes it again with the same bits.
# Usage: check_decoding_races.sh VALGRIND LOGIC_TESTS LOG
valgrind=$1
logic_tests=$2
log=$3
"$valgrind" --tool=helgrind --log-file="$log" "$logic_tests" \
  --gtest_filter=SpriteDecodingWithoutWindow.BothWorkersStartTheirFirstPicturesAtOnce || exit 1
# The first frame of each access in a race report, and of the access it conflicts with.
races=$(awk '/Possible data race|This conflicts with/ { want = 1; next }
             want && /  at 0x/ { print; want = 0 }' "$log")
total=$(grep -c 'Possible data race' "$log")
in_png=$(printf '%s\n' "$races" | grep -E 'libSDL_image|libpng' | grep -v ': IMG_Init ' | sort -u)
echo "helgrind: $total possible races in all"
if [ -n "$in_png" ]; then
  echo "races in the PNG loader:"
  printf '%s\n' "$in_png"
  exit 1
fi
echo "none in the PNG loader"
