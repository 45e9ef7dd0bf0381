/*
 * Turns key script text into keys and keys back into that text, and records keys to a file as they
 * arrive. The parser takes one character at a time, and its flags carry an open brace, a half-read
 * name or a carriage return from one piece to the next; the first refusal is kept and stops it.
 * Reading feeds it until the input ends, a read fails or a piece is refused, then asks finish()
 * for the result. Recording writes what keyScriptText gives, so a recording can be replayed as a
 * script.
 */
#include "presenters/key_script.hpp"

#include "platform/font.hpp"
#include "platform/program_exit.hpp"
#include "presenters/file_writer.hpp"
#include "presenters/stop_signals.hpp"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#ifdef _WIN32
#include <io.h>
#endif

namespace zevra {

namespace {

std::string describeByte(char c) {
    char text[8];
    // Without the cast a byte above 0x7F would be sign-extended where char is signed: 0xE9 would
    // become 0xFFFFFFE9 and be cut short by the buffer.
    std::snprintf(text, sizeof text, "0x%02X", static_cast<unsigned char>(c));
    return text;
}

std::string shownName(std::string_view name) {
    std::string shown;
    for (char n : name) {
        shown += isPrintable(n) ? std::string(1, n) : describeByte(n);
    }
    return shown;
}

// The longest name of a named key is far shorter; a longer one is refused as too long.
constexpr std::size_t longestName = 16;

} // namespace

std::string KeyScriptError::message() const {
    return "key script line " + std::to_string(line) + ", column " + std::to_string(column) + ": " +
           what;
}

bool KeyScriptParser::feed(std::string_view piece) {
    for (const char c : piece) {
        if (error_) {
            return false;
        }
        take(c);
    }
    return !error_;
}

void KeyScriptParser::refuse(int column, std::string what) {
    error_ = KeyScriptError{line_, column, std::move(what)};
}

void KeyScriptParser::endLine() {
    ++line_;
    column_ = 0;
}

void KeyScriptParser::take(char c) {
    // The line feed of a CR LF belongs to the Enter the carriage return typed.
    if (afterCarriageReturn_) {
        afterCarriageReturn_ = false;
        if (c == '\n') {
            return;
        }
    }
    ++column_;
    if (inName_) {
        takeNameCharacter(c);
        return;
    }
    if (afterBrace_) {
        afterBrace_ = false;
        if (c == '{') {
            keys_.push_back(Key::typed('{'));
            return;
        }
        // This character already belongs to the name; in {} it is the closing brace, and the empty
        // name goes to the lookup.
        inName_ = true;
        takeNameCharacter(c);
        return;
    }
    if (c == '\r' || c == '\n') {
        keys_.push_back(keys::enter);
        afterCarriageReturn_ = c == '\r';
        endLine();
    } else if (c == '{') {
        afterBrace_ = true;
        nameColumn_ = column_;
    } else if (isPrintable(c)) {
        keys_.push_back(Key::typed(c));
    } else {
        refuse(column_, "character " + describeByte(c) + " is not a key (use {Name})");
    }
}

void KeyScriptParser::takeNameCharacter(char c) {
    if (c == '\r' || c == '\n') {
        refuse(nameColumn_, "unclosed key name");
        return;
    }
    if (c != '}') {
        // At most 16 characters are kept however long the name runs, so an unclosed brace cannot
        // grow memory. The refusal waits for the closing brace.
        if (name_.size() < longestName) {
            name_ += c;
        } else {
            nameTooLong_ = true;
        }
        return;
    }
    inName_ = false;
    if (nameTooLong_) {
        refuse(nameColumn_, "key name {" + shownName(name_) + "...} is too long");
        return;
    }
    const auto key = keyNamed(name_);
    if (!key) {
        refuse(nameColumn_, "unknown key name {" + shownName(name_) + "}");
        return;
    }
    keys_.push_back(*key);
    name_.clear();
}

std::variant<std::vector<Key>, KeyScriptError> KeyScriptParser::finish() {
    // afterBrace_ covers a script that ends on a lone {, before a name has begun.
    if (!error_ && (afterBrace_ || inName_)) {
        refuse(nameColumn_, "unclosed key name");
    }
    if (error_) {
        return *error_;
    }
    // The keys are moved out, so finish() can give them only once.
    return std::move(keys_);
}

std::variant<std::vector<Key>, KeyScriptError> parseKeyScript(std::string_view script) {
    KeyScriptParser parser;
    parser.feed(script);
    return parser.finish();
}

std::string keyScriptText(Key key) {
    if (key == keys::enter) {
        return "\n";
    }
    if (key.character == '{') {
        return "{{";
    }
    // A key with both a character and a scan code must not be written as the bare character, which
    // would lose the scan code; it goes to the named keys instead.
    if (key.scanCode == 0 && isPrintable(key.character)) {
        return std::string(1, key.character);
    }
    for (const NamedKey& named : namedKeys) {
        if (named.key == key) {
            std::string text(1, '{');
            text.append(named.name).push_back('}');
            return text;
        }
    }
    return "";
}

namespace {

[[noreturn]] void cannotRecord(const std::string& path, int error) {
    throw ProgramExit(exitStatus::usage,
                      "cannot record to " + path + ": " +
                          (error == EEXIST ? std::string("a file of that name exists")
                                           : std::string(std::strerror(error))));
}

} // namespace

// Only an early check: a file may still appear before the constructor runs, and its O_EXCL open
// decides.
void KeyRecording::refuseIfTaken(const std::string& path) {
    struct stat status {};
#ifdef _WIN32
    const bool taken = ::stat(path.c_str(), &status) == 0;
#else
    // A link that leads nowhere takes the name too: the recording's open would not follow it.
    const bool taken = ::lstat(path.c_str(), &status) == 0;
#endif
    if (taken) {
        cannotRecord(path, EEXIST);
    }
}

KeyRecording::KeyRecording(const std::string& path) : path_(path) {
    const OverdueStopHeld held;
#ifdef _WIN32
    fd_ = openFile(path, O_WRONLY | O_CREAT | O_EXCL | O_BINARY, 0666);
#else
    fd_ = openFile(path, O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
#endif
    // Throwing here means the destructor never runs, so a file that was already there is not
    // removed as an empty recording.
    if (fd_ < 0) {
        cannotRecord(path, errno);
    }
    unfinished_.note(path);
}

KeyRecording::~KeyRecording() {
    ::close(fd_);
    const OverdueStopHeld held;
    if (empty_) {
        std::remove(path_.c_str());
    }
    unfinished_.forget();
}

void KeyRecording::record(Key key) {
    const std::string text = keyScriptText(key);
    // The first key and the recording's leaving the unfinished files are one change.
    std::optional<OverdueStopHeld> held;
    if (empty_) {
        held.emplace();
    }
    // A write may take only part of the text, so each round goes on from the bytes already done.
    std::size_t done = 0;
    while (done < text.size()) {
        const ssize_t written = ::write(fd_, text.data() + done, text.size() - done);
        if (written < 0 && errno == EINTR) {
            continue;
        }
        if (written <= 0) {
            // A write of 0 bytes sets no errno, so it is reported as a full disk.
            const int error = written < 0 ? errno : ENOSPC;
            // Part of a key ({U of {Up}) would make the whole recording unreadable: the file
            // is cut back to its last whole key, which it replays up to.
            if (done > 0) {
#ifdef _WIN32
                ::_chsize_s(fd_, static_cast<long long>(size_));
#else
                // Truncating leaves the file offset where it was, hence the seek. After keys a and
                // b size_ is 2; if {U of {Up} got out, the 4 bytes are cut back to 2.
                if (::ftruncate(fd_, static_cast<off_t>(size_)) == 0) {
                    ::lseek(fd_, static_cast<off_t>(size_), SEEK_SET);
                }
#endif
            }
            throw ProgramExit(exitStatus::error,
                              "cannot write " + path_ + ": " + std::strerror(error));
        }
        done += static_cast<std::size_t>(written);
    }
    // Reached only once the whole text is written, so size_ stays on a key boundary.
    size_ += text.size();
    empty_ = false;
    unfinished_.forget();
}

KeyScript readKeyScript(const std::optional<std::string>& path) {
    const bool fromStdin = !path || *path == "-";
    const std::string shownName = fromStdin ? "standard input" : *path;
#ifdef _WIN32
    // Bytes as they are: a text mode would take CR LF and Ctrl+Z for itself.
    if (fromStdin) {
        ::_setmode(STDIN_FILENO, _O_BINARY);
    }
    constexpr int openFlags = O_RDONLY | O_BINARY;
#else
    constexpr int openFlags = O_RDONLY | O_CLOEXEC;
#endif
    auto cannotRead = [&](int error) {
        throw ProgramExit(exitStatus::usage,
                          "cannot read key script " + shownName + ": " + std::strerror(error));
    };
    int fd = STDIN_FILENO;
    // A FIFO's open waits for its writer: a stop signal then ends the run as during the reads.
    while (!fromStdin && (fd = openFile(*path, openFlags)) < 0) {
        // Saved first, since stopIfSignalled() may change errno. After an EINTR without a stop
        // signal the open is tried again.
        const int error = errno;
        stopIfSignalled();
        if (error != EINTR) {
            cannotRead(error);
        }
    }
    KeyScript script;
    script.file = identityOf(fd);
    KeyScriptParser parser;
    std::size_t total = 0;
    char buffer[1 << 16];
    int error = 0;
    for (;;) {
        const ssize_t got = ::read(fd, buffer, sizeof buffer);
        // A read broken off by a stop signal is not retried: the loop ends, and stopIfSignalled()
        // runs after the close, ahead of cannotRead().
        if (got < 0 && errno == EINTR && stopSignal() == 0) {
            continue;
        }
        if (got < 0) {
            error = errno;
            break;
        }
        if (got == 0) {
            break;
        }
        total += static_cast<std::size_t>(got);
        // Tested before the piece is parsed: exactly 64 MiB passes, one byte more is refused.
        if (total > largestKeyScript) {
            if (!fromStdin) {
                ::close(fd);
            }
            throw ProgramExit(exitStatus::usage, "key script " + shownName + " is larger than " +
                                                     std::to_string(largestKeyScript >> 20) +
                                                     " MiB");
        }
        // The reason is not lost here: the parser keeps it and finish() returns it.
        if (!parser.feed(std::string_view(buffer, static_cast<std::size_t>(got)))) {
            break;
        }
    }
    if (!fromStdin) {
        ::close(fd);
    }
    stopIfSignalled();
    if (error != 0) {
        cannotRead(error);
    }
    auto parsed = parser.finish();
    if (const auto* bad = std::get_if<KeyScriptError>(&parsed)) {
        throw ProgramExit(exitStatus::usage, bad->message());
    }
    script.keys = std::get<std::vector<Key>>(std::move(parsed));
    return script;
}

} // namespace zevra
