# Colour arithmetic for generated sources: "#rrggbb" mixing toward white or black.


def parse(hex_colour):
    h = hex_colour.lstrip("#")
    if len(h) != 6:
        raise ValueError("colour %r is not #rrggbb" % hex_colour)
    return tuple(int(h[i:i + 2], 16) for i in (0, 2, 4))


def fmt(rgb):
    return "#%02x%02x%02x" % tuple(max(0, min(255, int(round(c)))) for c in rgb)


def mix(a, b, t):
    """a moved by fraction t toward b."""
    ca, cb = parse(a), parse(b)
    return fmt(tuple(x + (y - x) * t for x, y in zip(ca, cb)))


def lighter(c, t):
    return mix(c, "#ffffff", t)


def darker(c, t):
    return mix(c, "#000000", t)
