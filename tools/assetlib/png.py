# PNG reading and deterministic writing: palette when the colours allow it, no metadata chunks.
import struct
import zlib

SIGNATURE = b"\x89PNG\r\n\x1a\n"


class Image:
    """8-bit RGBA pixels, rows top to bottom."""

    def __init__(self, width, height, rgba):
        self.width = width
        self.height = height
        self.rgba = rgba


def _chunks(data):
    if data[:8] != SIGNATURE:
        raise ValueError("not a PNG file")
    pos = 8
    while pos < len(data):
        (length,) = struct.unpack(">I", data[pos:pos + 4])
        kind = data[pos + 4:pos + 8]
        yield kind, data[pos + 8:pos + 8 + length]
        pos += 12 + length


def _unfilter(raw, width, height, bpp):
    stride = width * bpp
    out = bytearray(stride * height)
    prev = bytearray(stride)
    pos = 0
    for y in range(height):
        kind = raw[pos]
        line = bytearray(raw[pos + 1:pos + 1 + stride])
        pos += 1 + stride
        if kind == 1:
            for i in range(bpp, stride):
                line[i] = (line[i] + line[i - bpp]) & 0xFF
        elif kind == 2:
            line = bytearray((a + b) & 0xFF for a, b in zip(line, prev))
        elif kind == 3:
            for i in range(stride):
                left = line[i - bpp] if i >= bpp else 0
                line[i] = (line[i] + ((left + prev[i]) >> 1)) & 0xFF
        elif kind == 4:
            for i in range(stride):
                a = line[i - bpp] if i >= bpp else 0
                b = prev[i]
                c = prev[i - bpp] if i >= bpp else 0
                p = a + b - c
                pa = abs(p - a)
                pb = abs(p - b)
                pc = abs(p - c)
                if pa <= pb and pa <= pc:
                    pred = a
                elif pb <= pc:
                    pred = b
                else:
                    pred = c
                line[i] = (line[i] + pred) & 0xFF
        elif kind != 0:
            raise ValueError("bad PNG filter %d" % kind)
        out[y * stride:(y + 1) * stride] = line
        prev = line
    return bytes(out)


def read(data):
    """Decodes the 8-bit RGB/RGBA PNGs that rsvg-convert writes."""
    idat = b""
    width = height = 0
    for kind, body in _chunks(data):
        if kind == b"IHDR":
            width, height, depth, colour, _, _, interlace = struct.unpack(">IIBBBBB", body)
            if depth != 8 or colour not in (2, 6) or interlace:
                raise ValueError("unsupported PNG form")
            bpp = 4 if colour == 6 else 3
        elif kind == b"IDAT":
            idat += body
    pixels = _unfilter(zlib.decompress(idat), width, height, bpp)
    if bpp == 3:
        rgba = bytearray(width * height * 4)
        rgba[0::4] = pixels[0::3]
        rgba[1::4] = pixels[1::3]
        rgba[2::4] = pixels[2::3]
        rgba[3::4] = b"\xff" * (width * height)
        pixels = bytes(rgba)
    return Image(width, height, pixels)


def _chunk(kind, body):
    return struct.pack(">I", len(body)) + kind + body + struct.pack(">I", zlib.crc32(kind + body) & 0xFFFFFFFF)


def _filter_rows(pixels, stride, height, bpp):
    """Chooses per row the filter with the smallest sum of absolute values."""
    out = bytearray()
    prev = bytes(stride)
    for y in range(height):
        line = pixels[y * stride:(y + 1) * stride]
        left = bytes(bpp) + line[:-bpp]
        upleft = bytes(bpp) + prev[:-bpp]
        sub = bytes((a - b) & 0xFF for a, b in zip(line, left))
        up = bytes((a - b) & 0xFF for a, b in zip(line, prev))
        avg = bytes((a - ((b + c) >> 1)) & 0xFF for a, b, c in zip(line, left, prev))
        paeth = bytearray(stride)
        for i in range(stride):
            a = left[i]
            b = prev[i]
            c = upleft[i]
            p = a + b - c
            pa = abs(p - a)
            pb = abs(p - b)
            pc = abs(p - c)
            pred = a if (pa <= pb and pa <= pc) else (b if pb <= pc else c)
            paeth[i] = (line[i] - pred) & 0xFF
        best = None
        for kind, data in ((0, line), (1, sub), (2, up), (3, avg), (4, bytes(paeth))):
            score = sum(v if v < 128 else 256 - v for v in data)
            if best is None or score < best[0]:
                best = (score, kind, data)
        out.append(best[1])
        out += best[2]
        prev = line
    return bytes(out)


def encode(image):
    """Lossless PNG: a sorted palette when at most 256 colours are used, else RGB or RGBA."""
    w, h, px = image.width, image.height, image.rgba
    count = w * h
    colours = {}
    for i in range(0, len(px), 4):
        c = px[i:i + 4]
        colours[c] = colours.get(c, 0) + 1
        if len(colours) > 256:
            break
    opaque = px[3::4] == b"\xff" * count
    header = [w, h, 8]
    if len(colours) <= 256:
        order = sorted(colours, key=lambda c: (c[3] == 255, -colours[c], c))
        index = {c: i for i, c in enumerate(order)}
        rows = bytearray()
        for y in range(h):
            rows.append(0)
            rows += bytes(index[px[i:i + 4]] for i in range(y * w * 4, (y + 1) * w * 4, 4))
        chunks = [_chunk(b"IHDR", struct.pack(">IIBBBBB", w, h, 8, 3, 0, 0, 0)),
                  _chunk(b"PLTE", b"".join(c[:3] for c in order))]
        alphas = bytes(c[3] for c in order).rstrip(b"\xff")
        if alphas:
            chunks.append(_chunk(b"tRNS", alphas))
        data = bytes(rows)
    elif opaque:
        rgb = bytearray(count * 3)
        rgb[0::3] = px[0::4]
        rgb[1::3] = px[1::4]
        rgb[2::3] = px[2::4]
        chunks = [_chunk(b"IHDR", struct.pack(">IIBBBBB", *header, 2, 0, 0, 0))]
        data = _filter_rows(bytes(rgb), w * 3, h, 3)
    else:
        chunks = [_chunk(b"IHDR", struct.pack(">IIBBBBB", *header, 6, 0, 0, 0))]
        data = _filter_rows(px, w * 4, h, 4)
    chunks.append(_chunk(b"IDAT", zlib.compress(data, 9)))
    chunks.append(_chunk(b"IEND", b""))
    return SIGNATURE + b"".join(chunks)


def to_ppm(image, background=(255, 255, 255)):
    """Binary PPM of the picture over a plain background, for the JPEG encoder."""
    px = image.rgba
    out = bytearray(image.width * image.height * 3)
    j = 0
    for i in range(0, len(px), 4):
        a = px[i + 3]
        for k in range(3):
            out[j + k] = (px[i + k] * a + background[k] * (255 - a) + 127) // 255
        j += 3
    return b"P6\n%d %d\n255\n" % (image.width, image.height) + bytes(out)
