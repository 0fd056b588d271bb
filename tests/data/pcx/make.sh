#!/usr/bin/env bash
# Remakes the PCX fixtures and the PNG each writing program decodes them to (ImageMagick 6, Pillow 9).
set -euo pipefail
cd "$(dirname "$0")"
work=$(mktemp -d); trap 'rm -rf "$work"' EXIT
/usr/bin/python3 - "$work" <<'PY'
import random, sys
random.seed(7)
def ppm(name, w, h, f):
    with open(sys.argv[1] + '/' + name, 'wb') as o:
        o.write(b'P6\n%d %d\n255\n' % (w, h))
        for y in range(h):
            for x in range(w):
                o.write(bytes(f(x, y)))
cols = [(random.randrange(256), random.randrange(256), random.randrange(256)) for _ in range(60)]
ppm('small.ppm', 37, 23, lambda x, y: cols[(x * 7 + y * 3 + (x * y) % 5) % 60])
ppm('wide.ppm', 645, 7, lambda x, y: ((x // 37) * 29 % 256, (y * 40 + x // 91 * 11) % 256, 200 if x >= 640 else (x // 50) * 19 % 256))
ppm('tall.ppm', 9, 487, lambda x, y: ((y // 13) * 17 % 256, 250 if y >= 480 else (y // 29) * 23 % 256, 90 if x == 4 else 30))
PY
for n in small wide tall; do
  /usr/bin/convert "$work/$n.ppm" -type Palette -colors 256 PCX:im-$n-8.pcx
  /usr/bin/convert im-$n-8.pcx PNG24:im-$n-8.png
  /usr/bin/convert "$work/$n.ppm" -type TrueColor PCX:im-$n-24.pcx
  /usr/bin/convert im-$n-24.pcx PNG24:im-$n-24.png
done
# Lines stored without packing (encoding 0).
/usr/bin/convert "$work/small.ppm" -type Palette -colors 256 -compress None PCX:im-none-small-8.pcx
/usr/bin/convert im-none-small-8.pcx PNG24:im-none-small-8.png
/usr/bin/convert "$work/small.ppm" -type TrueColor -compress None PCX:im-none-small-24.pcx
/usr/bin/convert im-none-small-24.pcx PNG24:im-none-small-24.png
/usr/bin/python3 - "$work" <<'PY'
import sys
from PIL import Image
for n in ('small', 'wide', 'tall'):
    im = Image.open(sys.argv[1] + '/' + n + '.ppm')
    im.save('pil-%s-24.pcx' % n)
    im.quantize(256).save('pil-%s-8.pcx' % n)
    for k in ('8', '24'):
        Image.open('pil-%s-%s.pcx' % (n, k)).convert('RGB').save('pil-%s-%s.png' % (n, k))
PY
