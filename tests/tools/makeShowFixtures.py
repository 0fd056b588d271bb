#!/usr/bin/env python3
"""Test pictures for lumivane-make-show, written by ImageMagick and Pillow, with Pillow's references.

Usage: makeShowFixtures.py FOLDER. For each case NAME it writes the picture and ref-NAME.ppm: the upright
picture laid over black and resized by Pillow (Lanczos) to the size it takes in the 640 x 480 frame.
"""
import os
import subprocess
import sys

from PIL import Image, ImageDraw, ImageOps

out = sys.argv[1]


def path(name):
    return os.path.join(out, name)


def magick(*args):
    subprocess.run(["/usr/bin/convert", *args], check=True)


def fitted(width, height):
    if width * 480 >= height * 640:
        return 640, (2 * height * 640 + width) // (2 * width)
    return (2 * width * 480 + height) // (2 * height), 480


def reference(name, upright):
    """Pillow's resize of the upright picture, over black, to its size in the frame."""
    if upright.mode in ("RGBA", "LA", "PA", "P"):
        rgba = upright.convert("RGBA")
        under = Image.new("RGBA", rgba.size, (0, 0, 0, 255))
        upright = Image.alpha_composite(under, rgba)
    if upright.mode in ("I;16", "I"):
        # Pillow's own narrowing of 16-bit grey clips it; scaling keeps the whole range.
        upright = upright.convert("I").point(lambda v: v / 257).convert("L")
    upright = upright.convert("RGB")
    upright.resize(fitted(*upright.size), Image.LANCZOS).save(path("ref-" + name + ".ppm"))


def photo(width, height, seed=1):
    """A picture with smooth colour, edges and fine detail, as photos have."""
    image = Image.new("RGB", (width, height))
    pixels = image.load()
    for y in range(height):
        for x in range(width):
            pixels[x, y] = (40 + 180 * x // max(1, width - 1), 60 + 150 * y // max(1, height - 1),
                            200 - 120 * ((x + y) % 97) // 96)
    draw = ImageDraw.Draw(image)
    for i in range(12):
        x0 = (seed * 37 + i * 71) % max(1, width)
        y0 = (seed * 53 + i * 43) % max(1, height)
        size = max(2, min(width, height) // 6)
        draw.ellipse([x0, y0, x0 + size, y0 + size], fill=((i * 40) % 256, (i * 90) % 256, (i * 150) % 256))
    return image


# ImageMagick's pictures: made by it, read back by Pillow for the reference.
magick("-size", "1600x1200", "gradient:skyblue-navy", "-depth", "16", path("im-16bit.png"))
magick("-size", "900x700", "gradient:white-grey20", "-colorspace", "Gray", path("im-grey.png"))
magick("-size", "800x600", "plasma:fractal", "-seed", "7", "-blur", "0x1", path("im-plasma.bmp"))
magick("-size", "640x480", "gradient:orange-purple", path("im-exact.tga"))
magick("-size", "333x251", "gradient:green-yellow", path("im-odd.ppm"))
magick("-size", "700x500", "gradient:pink-teal", "-colorspace", "Gray", path("im-grey.pgm"))
magick("-size", "1000x750", "gradient:red-blue", path("im-rgb.pcx"))
magick("-size", "512x384", "gradient:yellow-brown", "-type", "Palette", "-colors", "200", path("im-palette.pcx"))
magick("-size", "4000x500", "gradient:tan-olive", path("im-wide.jpg"))
magick("-size", "1200x900", "gradient:lime-maroon", "-depth", "16", "-compress", "zip", path("im-16bit.tif"))
magick("-size", "800x450", "gradient:gold-navy", "-quality", "90", path("im-lossy.webp"))
# Photos large enough for a JPEG to be decoded at a smaller DCT scale; one stored turned, with its EXIF tag.
magick("-size", "800x600", "plasma:fractal", "-seed", "11", "-resize", "3200x2400!", "-attenuate", "0.3", "+noise",
       "Gaussian", "-quality", "92", path("im-large.jpg"))
magick(path("im-large.jpg"), "-rotate", "90", "-orient", "RightTop", "-quality", "92", path("im-large-turned.jpg"))
# JPEGs that libjpeg-turbo leaves to FFmpeg: CMYK, and lossless (from ffmpeg), both of one colour.
magick("-size", "200x150", "xc:#3070c0", "-colorspace", "CMYK", "-quality", "95", path("im-cmyk.jpg"))
magick("-size", "200x150", "xc:#3070c0", path("flat.png"))
subprocess.run(["/usr/bin/ffmpeg", "-v", "error", "-y", "-i", path("flat.png"), "-c:v", "ljpeg", "-pix_fmt", "bgr24",
                "-strict", "-1", "-f", "image2", path("ff-lossless.jpg")], check=True)
for name in ("im-16bit.png", "im-grey.png", "im-plasma.bmp", "im-exact.tga", "im-odd.ppm", "im-grey.pgm",
             "im-rgb.pcx", "im-palette.pcx", "im-wide.jpg", "im-16bit.tif", "im-lossy.webp"):
    reference(name, Image.open(path(name)))

# Pillow's pictures.
tall = photo(500, 4000, 2)
tall.save(path("pil-tall.png"))
reference("pil-tall.png", tall)
tiny = photo(70, 46, 3)
tiny.save(path("pil-tiny.png"))
reference("pil-tiny.png", tiny)
gif = photo(300, 200, 4).quantize(64)
gif.save(path("pil-frame.gif"))
reference("pil-frame.gif", gif)
greyAlpha = Image.merge("LA", (photo(400, 300, 5).convert("L"),
                               Image.linear_gradient("L").resize((400, 300)).rotate(90, expand=False)))
greyAlpha.save(path("pil-grey-alpha.png"))
reference("pil-grey-alpha.png", greyAlpha)
rgba = photo(600, 400, 6).convert("RGBA")
rgba.putalpha(Image.linear_gradient("L").resize((600, 400)))
rgba.save(path("pil-alpha.png"))
reference("pil-alpha.png", rgba)
rgba.save(path("pil-alpha.webp"), lossless=True)
reference("pil-alpha.webp", rgba)
photo(1920, 1080, 8).save(path("pil-photo.jpg"), quality=95)
reference("pil-photo.jpg", Image.open(path("pil-photo.jpg")))

# A JPEG, a TIFF and a WebP for each orientation (EXIF, the TIFF's own tag, the WebP's EXIF chunk): its pixels stored so that turning them as the tag says gives the
# upright picture, which is wider than high and has a different colour in each corner.
upright = photo(480, 270, 9)
draw = ImageDraw.Draw(upright)
for (x, y), colour in {(0, 0): (255, 0, 0), (1, 0): (0, 255, 0), (0, 1): (0, 0, 255), (1, 1): (255, 255, 0)}.items():
    draw.rectangle([x * 360, y * 180, x * 360 + 119, y * 180 + 89], fill=colour)
stored_from_upright = {1: None, 2: Image.FLIP_LEFT_RIGHT, 3: Image.ROTATE_180, 4: Image.FLIP_TOP_BOTTOM,
                       5: Image.TRANSPOSE, 6: Image.ROTATE_90, 7: Image.TRANSVERSE, 8: Image.ROTATE_270}
for orientation, method in stored_from_upright.items():
    stored = upright if method is None else upright.transpose(method)
    exif = Image.Exif()
    exif[0x0112] = orientation
    name = "pil-orientation-%d.jpg" % orientation
    stored.save(path(name), quality=97, exif=exif.tobytes())
    # Pillow's own turning of the file must give the upright picture back, or the file is wrong.
    assert ImageOps.exif_transpose(Image.open(path(name))).size == upright.size
    reference(name, upright)
    stored.save(path("pil-orientation-%d.tif" % orientation), tiffinfo={0x0112: orientation})
    stored.save(path("pil-orientation-%d.webp" % orientation), quality=97, exif=exif.tobytes())
