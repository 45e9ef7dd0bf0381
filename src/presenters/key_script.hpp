#pragma once
// Key scripts: the text a headless run types, one key per character, {Name} for named keys.

#include "platform/keys.hpp"
#include "presenters/file_identity.hpp"
#include "presenters/unfinished_files.hpp"

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace zevra {

// The largest script the runner reads; a longer one is surely not a key script.
inline constexpr std::size_t largestKeyScript = std::size_t{64} << 20;

struct KeyScriptError {
    int line = 1;
    int column = 1;
    std::string what;
    std::string message() const;
};

// Every character is a key; a line feed, a carriage return or CR LF is one Enter; {Name} types a
// named key and {{ a literal brace. Anything else outside printable ASCII is refused.
//
// The script may come in pieces of any size, as it is read: each piece is checked as it comes,
// so a bad byte is refused without reading on, and the work is linear in the script's length.
class KeyScriptParser {
public:
    // Takes the next piece; false once the script is refused (error() says why).
    bool feed(std::string_view piece);
    // The script has ended: an unfinished {Name} is refused. Gives the keys or the error.
    std::variant<std::vector<Key>, KeyScriptError> finish();
    const std::optional<KeyScriptError>& error() const { return error_; }

private:
    void take(char c);
    void takeNameCharacter(char c);
    void refuse(int column, std::string what);
    void endLine();

    std::vector<Key> keys_;
    std::optional<KeyScriptError> error_;
    int line_ = 1;
    int column_ = 0; // of the last character taken
    bool afterCarriageReturn_ = false;
    bool afterBrace_ = false; // a { was the last character
    bool inName_ = false;     // between { and }
    int nameColumn_ = 0;      // where the open brace stands
    std::string name_;
    bool nameTooLong_ = false;
};

std::variant<std::vector<Key>, KeyScriptError> parseKeyScript(std::string_view script);

// A key as a key script writes it: the character, {{ for a brace, a line feed for Enter, else
// {Name}. Parsing the text gives the key back.
std::string keyScriptText(Key key);

// The key script at that path (standard input for none or "-"), read piece by piece and
// checked as it comes, so that a bad or endless one is refused at once (a ProgramExit of
// usage); the game starts only once the whole script is known to be good. Gives the keys and
// the script file's identity, so that no dump can overwrite it. A stop signal while it waits
// or reads ends the run.
struct KeyScript {
    std::vector<Key> keys;
    FileIdentity file;
};

KeyScript readKeyScript(const std::optional<std::string>& path);

// Writes every key the game receives to a key script as it comes, each at once, so that a
// recording keeps every key up to the moment the program ends, however it ends. A recording
// that got no key (the game was closed at once) is removed, so that the name is free for the
// next try, also by a run that ends at once; the window's run makes its recording only once the
// window is up.
class KeyRecording {
public:
    // Ends the program (status 2) when a file of that name exists: asked before the window
    // opens, so that the refusal comes at once.
    static void refuseIfTaken(const std::string& path);

    // Ends the program (status 2) when the file exists (a recording never replaces a file) or
    // cannot be made.
    explicit KeyRecording(const std::string& path);
    ~KeyRecording();
    KeyRecording(const KeyRecording&) = delete;
    KeyRecording& operator=(const KeyRecording&) = delete;

    // Ends the program (status 1) when the key cannot be written; the file then holds every
    // key before it, whole.
    void record(Key key);

private:
    std::string path_;
    int fd_ = -1;
    bool empty_ = true;
    std::size_t size_ = 0; // the bytes of the whole keys written
    // While it has no key: removed by a run that ends at once (removeUnfinishedFiles).
    UnfinishedFile unfinished_;
};

} // namespace zevra
