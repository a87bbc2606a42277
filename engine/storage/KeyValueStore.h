// The persistent key-value store: integer, boolean and string values kept in a SQLite file.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

struct sqlite3;
struct sqlite3_stmt;

namespace engine {

// Every set goes to the file before it returns (nothing is cached over it), a crash at any moment
// leaves each value old or new, and several processes may share one file. A store that can be read
// but not written (a read-only file or folder, a full disk) is played on from a copy in memory, with
// one log line saying that progress cannot be saved. Only a file that is not a readable store is
// moved aside, with its side files and a log line, and play goes on from the defaults.
class KeyValueStore {
public:
    // The store the game reads and writes. Until the host or a test opens one, the first use opens
    // kDefaultFileName in the writable folder.
    static KeyValueStore& getInstance();
    static constexpr const char* kDefaultFileName = "store.db";

    KeyValueStore();
    ~KeyValueStore();
    KeyValueStore(const KeyValueStore&) = delete;
    KeyValueStore& operator=(const KeyValueStore&) = delete;

    // Opens (or creates) the store file; false when values set from now on will not be kept after
    // this run (the store then lives in memory, holding the file's values where they could be read).
    bool openFile(const std::string& path);
    // Copies the store file's values into memory without writing to the file or beside it, as
    // openFile does by itself when the file cannot be written; false when they could not be read.
    bool openFileReadOnly(const std::string& path);
    // A store that lives only as long as the process (tests).
    void openInMemory();
    void close();
    bool isOpen() const { return _db != nullptr; }
    bool isInMemory() const { return _db != nullptr && _path.empty(); }
    // The file in use; empty in memory.
    const std::string& getPath() const { return _path; }

    // A missing key, or a key holding another kind of value, gives the default.
    int getIntegerForKey(const std::string& key, int defaultValue = 0);
    bool getBoolForKey(const std::string& key, bool defaultValue = false);
    std::string getStringForKey(const std::string& key, const std::string& defaultValue = std::string());
    void setIntegerForKey(const std::string& key, int value);
    void setBoolForKey(const std::string& key, bool value);
    void setStringForKey(const std::string& key, const std::string& value);

    // Tools that play fast may hold the writes: from holdWrites(true) on, values set wait in memory
    // until commitHeld(), holdWrites(false) or closing, which writes the last value of each key in
    // one transaction. Reads see them at once; a crash loses the ones waiting, never the file.
    void holdWrites(bool hold);
    void commitHeld();

    bool hasKey(const std::string& key);
    void deleteValueForKey(const std::string& key);
    // Every key, in key order (tests and tools inspect the store with it).
    std::vector<std::string> getAllKeys();

private:
    struct Statements;
    struct Value;
    enum class OpenResult { Ok, Busy, CannotOpen, ReadOnly, Damaged, CopiedToMemory };
    struct Opened {
        OpenResult result;
        int code;  // the SQLite code behind it
    };

    void ensureOpen();
    Opened openConnection(const std::string& path);
    // Reads the file without writing anything and makes the store an in-memory copy of it.
    Opened copyReadOnly(const std::string& path);
    // Makes the store an in-memory copy of `source`; the SQLite code of a failure.
    int copyIntoMemory(sqlite3* source);
    void closeConnection();
    bool prepareStatements();
    void setAside(const std::string& why);
    void fallBackToMemory();
    // A write to the file failed: play goes on from a copy in memory.
    void keepInMemoryFromNow(int code);
    std::optional<Value> read(const std::string& key);
    void write(const std::string& key, const Value& value);
    void writeNow(const std::string& key, const Value& value);
    // Reacts to a failed step: a store found damaged while running is set aside and started again,
    // one that takes no more writes is copied into memory.
    bool recover(int code, const char* what, bool writing);

    sqlite3* _db = nullptr;
    std::unique_ptr<Statements> _statements;
    std::string _path;
    bool _holdWrites = false;
    struct Held;
    std::unique_ptr<Held> _held;  // values set while holding, not yet written
};

}  // namespace engine
