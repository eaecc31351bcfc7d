#pragma once
// The key/value settings store: integer and float keys. A value set is read back at once; the
// store is written to its file at the end of a frame in which it changed, by writing a new file
// and renaming it over the old one. Each write keeps the file it replaces beside it as the last
// good copy ("settings.json.bak"). A file that cannot be read is kept aside under a new name (with
// a log line) and never silently overwritten; the last good copy is read in its place.
//
// Whatever the store writes it reads back: a float that is not finite is refused where it is set.
#include <map>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/save_writer.hpp"

namespace orc {

class Settings : public WrittenFile {
public:
    // An empty path keeps the store in memory only.
    explicit Settings(std::string filePath = {});

    bool HasKey(std::string_view key) const;
    // A key of the other type reads as missing.
    int GetInt(std::string_view key, int defaultValue = 0) const;
    float GetFloat(std::string_view key, float defaultValue = 0.0f) const;
    void SetInt(std::string_view key, int value);
    // A value that is not finite is refused with a log line (the key keeps its value): JSON has no
    // text for it, and a store that cannot be read back loses every other key with it.
    void SetFloat(std::string_view key, float value);
    void DeleteKey(std::string_view key);
    void DeleteAll();
    // Makes room for keys the game will write, read at the start of a game, so that the first
    // write of one of them during play allocates nothing (nor does the file text that holds it).
    // Keys with room and no value read as missing and are not written to the file; a key deleted
    // keeps its room while there is room for it.
    void MakeRoomFor(std::span<const std::string_view> keys);

    // The kind of value a key of the game holds: an integer is written bare, a float as
    // {"float": x}. A file holding one of these keys with the other kind is unreadable, as a file
    // with any value the store cannot read: it is kept aside and the last good copy (checked the
    // same way) read in its place, rather than the key read as missing and written over. Call
    // once, before the game reads or writes a key.
    struct KeyKind {
        std::string_view name;
        bool isFloat;
    };
    void Expect(std::span<const KeyKind> kinds);

    // Writes the file if anything changed since the last write. Returns false on a write error
    // (logged; the store stays dirty and is tried again at the next flush).
    bool Flush();
    bool Dirty() const { return dirty_; }
    // For a save handed to a writer: the file's text when the store changed since it was last
    // taken (null when it did not, or when the store keeps no file); the store is then clean, and
    // the writer owns getting the text to disk (WriteBytes).
    const std::string* TakeChanges();
    // Writes `bytes` (a text of TakeChanges) to the file; on the writer's thread once the store is
    // part of a save set. A failure is told once per reason ("settings not saved: ...").
    bool WriteBytes(std::span<const std::uint8_t> bytes, int kind, std::vector<SaveNote>& notes,
                    Unflushed& later) override;
    const std::string& FilePath() const { return path_; }
    // The integer `key` of the settings file at `path`, read as the store reads a file (0 when it
    // holds no such integer); none when there is no readable file there. Touches nothing.
    static std::optional<int> IntInFile(const std::string& path, std::string_view key);

private:
    struct Value {
        bool isFloat = false;
        int i = 0;
        float f = 0;
    };
    void Load();
    // Parses the file at `path` into `loaded`; Missing, Loaded, or an error text in `error`.
    enum class ReadStatus { Missing, Loaded, Failed };
    static ReadStatus Read(const std::string& path, const std::map<std::string, bool, std::less<>>& expected,
                           std::map<std::string, Value, std::less<>>& loaded, std::string& error);
    Value* Slot(std::string_view key, bool isFloat);

    std::string path_;
    std::string tmpPath_;   // path_ + ".tmp", the file each write goes through
    std::string copyPath_;  // path_ + ".bak", the last good copy
    bool fileGood_ = false; // the file at path_ was read or written by this store
    // Touched only by the code that writes the file (WriteBytes).
    std::string lastWriteError_;  // why the last write failed, logged once
    std::string text_;     // the file's text, rebuilt in place by each write
    std::map<std::string, Value, std::less<>> values_;  // the keys that hold a value
    std::map<std::string, bool, std::less<>> expected_;  // key -> holds a float (Expect)
    // Entries made ahead for keys with no value yet, moved into values_ when the key is written:
    // outside it, they cost the lookups of every read nothing.
    std::vector<std::map<std::string, Value, std::less<>>::node_type> room_;
    bool dirty_ = false;
};

}  // namespace orc
