"""Small drawing helpers shared by the picture tools (python3-cairo)."""

import math


def rounded_rect(ctx, x, y, w, h, r):
    """Adds a rectangle with corners of radius r (at most half its sides) to the path."""
    r = min(r, w / 2, h / 2)
    ctx.new_sub_path()
    ctx.arc(x + w - r, y + r, r, -math.pi / 2, 0)
    ctx.arc(x + w - r, y + h - r, r, 0, math.pi / 2)
    ctx.arc(x + r, y + h - r, r, math.pi / 2, math.pi)
    ctx.arc(x + r, y + r, r, math.pi, 1.5 * math.pi)
    ctx.close_path()


def is_power_of_two(n):
    return n > 0 and n & (n - 1) == 0
