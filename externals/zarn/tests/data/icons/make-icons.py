import struct, zlib
def png(w, h, rgba):
    raw = b''.join(b'\x00' + bytes(rgba) * w for _ in range(h))
    def chunk(t, d): return struct.pack('>I', len(d)) + t + d + struct.pack('>I', zlib.crc32(t + d) & 0xffffffff)
    return b'\x89PNG\r\n\x1a\n' + chunk(b'IHDR', struct.pack('>IIBBBBB', w, h, 8, 6, 0, 0, 0)) + chunk(b'IDAT', zlib.compress(raw)) + chunk(b'IEND', b'')
def dib(w, h, bpp, bgr):
    stride = (w * bpp + 31) // 32 * 4
    header = struct.pack('<IiiHHIIiiII', 40, w, 2 * h, 1, bpp, 0, 0, 0, 0, 0, 0)
    px = bytes(bgr) if bpp == 24 else bytes(bgr) + b'\xff'
    row = (px * w).ljust(stride, b'\x00')
    mask = b'\x00' * (((w + 31) // 32 * 4) * h)
    return header + row * h + mask
def ico(entries, kind=1, reserved=0):
    # entries: list of (data, size_override, offset_override)
    n = len(entries)
    out = struct.pack('<HHH', reserved, kind, n)
    offset = 6 + 16 * n
    body = b''
    for data, size, off in entries:
        s = len(data) if size is None else size
        o = offset + len(body) if off is None else off
        out += struct.pack('<BBBBHHII', 0, 0, 0, 0, 1, 32, s, o)
        body += data
    return out + body
good = [(dib(16, 16, 24, (0, 0, 255)), None, None), (dib(32, 32, 32, (0, 255, 0)), None, None), (png(48, 48, (0, 0, 255, 255)), None, None)]
open('three-sizes.ico', 'wb').write(ico([good[2], good[0], good[1]], reserved=7))
open('cursor.cur', 'wb').write(ico(good[:1], kind=2))
open('offset-past-end.ico', 'wb').write(ico([(good[0][0], None, 4000)]))
open('size-overflow.ico', 'wb').write(ico([(good[0][0], 0xFFFFFFFF, None)]))
open('short-dib.ico', 'wb').write(ico([(dib(16, 16, 24, (0, 0, 255))[:30], None, None)]))
open('empty-then-bad.ico', 'wb').write(ico([(b'', None, None), (b'\x01' * 60, None, None)]))
huge = struct.pack('<IiiHHIIiiII', 40, 30000, 60000, 1, 32, 0, 0, 0, 0, 0, 0) + b'\x00' * 64
open('huge-dib.ico', 'wb').write(ico([(huge, None, None)]))
