// stb's PNG reader for the show's tests, built once for the whole test program.
#define STB_IMAGE_IMPLEMENTATION
#define STBI_ONLY_PNG
#include <stb_image.h>
