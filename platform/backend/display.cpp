// The display work every backend shares: sessions, the pixel layout, the window it belongs to, buffers
// and the count of losses; each call then goes to the device of the backend in use for its own part.
#include "platform/backend/display.h"

#include <mutex>
#include <new>

namespace fennic::backend::display {
namespace {

constexpr int kLargestSide = 16384;

struct Book {
    std::mutex lock;
    int sessions = 0;
    PixelLayout layout = PixelLayout::Rgb565;
    const Window* window = nullptr;
    bool exclusive = false;
    std::uint32_t losses = 0;
    bool focusLost = false;
};

Book& TheBook()
{
    static Book book;
    return book;
}

bool SizeFits(int width, int height) { return width > 0 && height > 0 && width <= kLargestSide && height <= kLargestSide; }

}  // namespace

bool Open(std::string* error)
{
    Book& book = TheBook();
    bool first;
    {
        std::lock_guard<std::mutex> guard(book.lock);
        first = book.sessions == 0;
    }
    if (!Display().open(first, error))
        return false;
    std::lock_guard<std::mutex> guard(book.lock);
    if (book.sessions++ == 0)
        book.layout = ChosenPixelLayout();
    return true;
}

void Close()
{
    Book& book = TheBook();
    bool last;
    {
        std::lock_guard<std::mutex> guard(book.lock);
        if (book.sessions == 0)
            return;
        last = --book.sessions == 0;
        if (last) {
            book.window = nullptr;
            book.exclusive = false;
            book.focusLost = false;
        }
    }
    Display().close(last);
}

PixelLayout Layout()
{
    Book& book = TheBook();
    std::lock_guard<std::mutex> guard(book.lock);
    return book.layout;
}

void DesktopSize(int* width, int* height) { Display().desktopSize(width, height); }

DisplayStatus AttachWindow(Window* window, bool exclusive)
{
    const DisplayStatus status = Display().attachWindow(window, exclusive);
    Book& book = TheBook();
    std::lock_guard<std::mutex> guard(book.lock);
    book.window = window;
    book.focusLost = false;
    if (!window)
        book.exclusive = false;
    else if (status == DisplayStatus::Ok)
        book.exclusive = exclusive;
    return status;
}

DisplayStatus SetMode(int width, int height, int bits)
{
    if (bits != 16 || !SizeFits(width, height))
        return DisplayStatus::BadMode;
    if (Display().setMode)
        Display().setMode(width, height);
    return DisplayStatus::Ok;
}

void RestoreMode()
{
    Display().restoreMode();
    Book& book = TheBook();
    std::lock_guard<std::mutex> guard(book.lock);
    book.exclusive = false;
    book.focusLost = false;
}

void Release(PixelBuffer* buffers, int count)
{
    for (int i = 0; i < count; ++i) {
        delete[] buffers[i].pixels;
        buffers[i] = PixelBuffer{};
    }
}

DisplayStatus Allocate(const BufferRequest& request, PixelBuffer* out)
{
    BufferPlacement placement;
    if (Display().place) {
        const DisplayStatus status = Display().place(request, &placement);
        if (status != DisplayStatus::Ok)
            return status;
    }
    if (request.count < 1 || !SizeFits(request.width, request.height))
        return DisplayStatus::Failed;
    const int pitch = request.width * 2 + placement.pitchPadding;
    for (int i = 0; i < request.count; ++i) {
        std::uint8_t* pixels = new (std::nothrow) std::uint8_t[static_cast<std::size_t>(pitch) * request.height]();
        if (!pixels) {
            Release(out, i);
            return DisplayStatus::NoMemory;
        }
        out[i] = PixelBuffer{pixels, request.width, request.height, pitch, placement.videoMemory};
    }
    return DisplayStatus::Ok;
}

std::uint32_t Losses()
{
    Book& book = TheBook();
    std::lock_guard<std::mutex> guard(book.lock);
    return book.losses;
}

bool MayRestore()
{
    Book& book = TheBook();
    std::lock_guard<std::mutex> guard(book.lock);
    return !book.focusLost;
}

void Present(const PixelBuffer& shown) { Display().present(shown); }

void NoteFocus(const Window* window, bool gained)
{
    Book& book = TheBook();
    std::lock_guard<std::mutex> guard(book.lock);
    if (window != book.window || !book.exclusive)
        return;
    if (gained) {
        book.focusLost = false;
    } else if (!book.focusLost) {
        book.focusLost = true;
        ++book.losses;
    }
}

void NoteWindowGone(const Window* window)
{
    Book& book = TheBook();
    std::lock_guard<std::mutex> guard(book.lock);
    if (window == book.window) {
        book.window = nullptr;
        book.exclusive = false;
        book.focusLost = false;
    }
}

void LoseSurfaces()
{
    Book& book = TheBook();
    std::lock_guard<std::mutex> guard(book.lock);
    ++book.losses;
}

void ForgetFocusLoss()
{
    Book& book = TheBook();
    std::lock_guard<std::mutex> guard(book.lock);
    book.focusLost = false;
}

}  // namespace fennic::backend::display
