// The module of the FFmpeg and librsvg readers: its entry hands the program their table.
#include "tools/makeshow/mediaReaders.h"
#include "tools/makeshow/pictureReadFfmpeg.h"
#include "tools/makeshow/pictureReadSvg.h"

extern "C" __attribute__((visibility("default"))) const makeshow::MediaReaders* lumivane_make_show_media_readers()
{
    static const makeshow::MediaReaders readers = {makeshow::kMediaReadersVersion, makeshow::DecodeWithFfmpeg,
                                                   makeshow::RenderSvg, makeshow::ConvertMusic};
    return &readers;
}
