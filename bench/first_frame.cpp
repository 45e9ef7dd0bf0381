// first_frame [--hold MS] [--title TITLE] PROGRAM [ARGS...]: starts PROGRAM under the X server
// of $DISPLAY and prints two figures, in milliseconds from its start: when a window of its
// titled "The Zevra Game" (or TITLE, the start of another program's title) became viewable
// (mapped, with every ancestor mapped), and when that window first held a pixel that is not
// black (the first picture). With --hold it then waits MS milliseconds and
// prints the program's peak RSS in kB. Then it ends the program. A watcher that listens to the
// X server sees the map as it happens, where polling a window search adds a process start to
// every look; and it looks at the window's pixels only when the server says they were drawn
// (its DAMAGE extension), where looking at a full screen every half millisecond kept the
// server copying 8 MB at a time while the program waited on it.
#include "x11_watch.hpp"

#include <X11/extensions/XShm.h>
#include <X11/extensions/Xdamage.h>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <sys/ipc.h>
#include <sys/shm.h>

namespace {

// The window's pixels on the screen, read through shared memory: a look at a large window costs
// the server a copy, not a transfer over its socket, so the first picture is seen at once. The
// memory is made for the whole screen, and every page of it touched, before the program starts:
// made when the window maps, the server's first copy would go into fresh pages while the
// program draws, and the look would come late by that. A window of any size is read into it.
class Grabber {
public:
    explicit Grabber(Display* display) : display_(display) {
        const Window root = DefaultRootWindow(display);
        XGetWindowAttributes(display, root, &screen_);
        XImage* whole = XShmCreateImage(
            display, screen_.visual, static_cast<unsigned>(screen_.depth), ZPixmap, nullptr,
            &segment_, static_cast<unsigned>(screen_.width), static_cast<unsigned>(screen_.height));
        if (whole == nullptr) {
            return;
        }
        const std::size_t size = static_cast<std::size_t>(whole->bytes_per_line) * whole->height;
        XDestroyImage(whole);
        segment_.shmid = shmget(IPC_PRIVATE, size, IPC_CREAT | 0600);
        if (segment_.shmid < 0) {
            return;
        }
        segment_.shmaddr = static_cast<char*>(shmat(segment_.shmid, nullptr, 0));
        shmctl(segment_.shmid, IPC_RMID, nullptr);
        if (segment_.shmaddr == reinterpret_cast<char*>(-1)) {
            segment_.shmaddr = nullptr;
            return;
        }
        std::memset(segment_.shmaddr, 0, size);
        segment_.readOnly = False;
        XShmAttach(display, &segment_);
        XSync(display, False);
        attached_ = true;
    }
    Grabber(const Grabber&) = delete;
    Grabber& operator=(const Grabber&) = delete;
    // The server lets go of the memory with the connection, which may be closed by now.
    ~Grabber() {
        forgetImage();
        if (segment_.shmaddr != nullptr) {
            shmdt(segment_.shmaddr);
        }
    }

    // Whether the window shows a pixel that is not black: its place on the screen is read, so
    // that what its children draw (another program's inner window) counts too.
    bool drawn(Window window) {
        XWindowAttributes attributes{};
        Window child = 0;
        int x = 0;
        int y = 0;
        if (!attached_ || XGetWindowAttributes(display_, window, &attributes) == 0 ||
            XTranslateCoordinates(display_, window, attributes.root, 0, 0, &x, &y, &child) == 0) {
            return false;
        }
        const int width = std::min(attributes.width, screen_.width - x);
        const int height = std::min(attributes.height, screen_.height - y);
        if (x < 0 || y < 0 || width <= 0 || height <= 0) {
            return false;
        }
        if (image_ == nullptr || image_->width != width || image_->height != height) {
            forgetImage();
            // Only the image's description is new; its pixels go into the memory made above.
            image_ = XShmCreateImage(display_, screen_.visual, static_cast<unsigned>(screen_.depth),
                                     ZPixmap, segment_.shmaddr, &segment_,
                                     static_cast<unsigned>(width), static_cast<unsigned>(height));
        }
        return image_ != nullptr &&
               XShmGetImage(display_, attributes.root, image_, x, y, AllPlanes) != 0 &&
               anyLit(image_);
    }

private:
    static bool anyLit(XImage* image) {
        // X's 24-bit visual holds a pixel in 32 bits: read as they are, a full screen is looked
        // over in a fraction of the time XGetPixel takes.
        if (image->bits_per_pixel == 32) {
            for (int y = 0; y < image->height; y += 2) {
                const auto* row = reinterpret_cast<const std::uint32_t*>(
                    image->data + static_cast<std::ptrdiff_t>(y) * image->bytes_per_line);
                for (int x = 0; x < image->width; x += 2) {
                    if ((row[x] & 0xFFFFFF) != 0) {
                        return true;
                    }
                }
            }
            return false;
        }
        for (int y = 0; y < image->height; y += 2) {
            for (int x = 0; x < image->width; x += 2) {
                if ((XGetPixel(image, x, y) & 0xFFFFFF) != 0) {
                    return true;
                }
            }
        }
        return false;
    }

    void forgetImage() {
        if (image_ != nullptr) {
            image_->data = nullptr; // the segment's, not the image's to free
            XDestroyImage(image_);
            image_ = nullptr;
        }
    }

    Display* display_;
    XWindowAttributes screen_{};
    XShmSegmentInfo segment_{};
    bool attached_ = false;
    XImage* image_ = nullptr;
};

long peakRssKb(pid_t process) {
    const std::string path = "/proc/" + std::to_string(process) + "/status";
    std::FILE* status = std::fopen(path.c_str(), "r");
    long kb = 0;
    if (status != nullptr) {
        char line[256];
        while (std::fgets(line, sizeof line, status) != nullptr) {
            if (std::sscanf(line, "VmHWM: %ld", &kb) == 1) {
                break;
            }
        }
        std::fclose(status);
    }
    return kb;
}

} // namespace

int main(int argc, char** argv) {
    int hold = -1;
    const char* title = watch::zevraTitle;
    for (;
         argc >= 3 && (std::strcmp(argv[1], "--hold") == 0 || std::strcmp(argv[1], "--title") == 0);
         argv += 2, argc -= 2) {
        if (std::strcmp(argv[1], "--hold") == 0) {
            hold = std::atoi(argv[2]);
        } else {
            title = argv[2];
        }
    }
    if (argc < 2) {
        std::fprintf(stderr, "usage: first_frame [--hold MS] [--title TITLE] PROGRAM [ARGS...]\n");
        return 2;
    }
    Display* display = watch::openDisplay("first_frame");
    if (display == nullptr) {
        return 1;
    }
    Grabber grabber(display);
    const watch::Started started = watch::startAndFindWindow(display, argv + 1, title);
    if (started.window == 0) {
        std::fprintf(stderr, "first_frame: the program ended before its window showed\n");
        return 1;
    }
    // The first picture: the first time the window holds a pixel that is not black. It is
    // looked for each time the server says something was drawn in the window (or its inner
    // windows), and once as the watch begins, for what was drawn before it.
    int damageEvent = 0;
    int damageError = 0;
    if (XDamageQueryExtension(display, &damageEvent, &damageError) == 0) {
        std::fprintf(stderr, "first_frame: the X server has no DAMAGE extension\n");
        watch::stop(display, started.child);
        return 1;
    }
    const Damage damage = XDamageCreate(display, started.window, XDamageReportNonEmpty);
    XSync(display, False);
    int status = 0;
    std::chrono::steady_clock::time_point painted;
    {
        bool lit = grabber.drawn(started.window);
        painted = std::chrono::steady_clock::now();
        while (!lit) {
            if (XPending(display) == 0) {
                pollfd connection{ConnectionNumber(display), POLLIN, 0};
                if (poll(&connection, 1, 100) == 0) {
                    if (waitpid(started.child, &status, WNOHANG) == started.child) {
                        std::fprintf(stderr,
                                     "first_frame: the program ended before its first picture\n");
                        return 1;
                    }
                    if (std::chrono::steady_clock::now() - started.shown >
                        std::chrono::seconds(10)) {
                        std::fprintf(stderr,
                                     "first_frame: no picture 10 s after the window showed\n");
                        watch::stop(display, started.child);
                        return 1;
                    }
                }
                continue;
            }
            XEvent event;
            XNextEvent(display, &event);
            if (event.type == damageEvent + XDamageNotify) {
                // The picture was on the screen when the server told of it; the look that
                // follows only checks that it is not black.
                painted = std::chrono::steady_clock::now();
                XDamageSubtract(display, damage, None, None);
                lit = grabber.drawn(started.window);
            }
        }
    }
    XDamageDestroy(display, damage);
    auto ms = [&](auto at) {
        return std::chrono::duration<double, std::milli>(at - started.start).count();
    };
    std::printf("%.1f %.1f", ms(started.shown), ms(painted));
    if (hold >= 0) {
        usleep(static_cast<useconds_t>(hold) * 1000);
        std::printf(" %ld", peakRssKb(started.child));
    }
    std::printf("\n");
    watch::stop(display, started.child);
    return 0;
}
