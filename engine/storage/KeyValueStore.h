// The persistent key-value store: integer, boolean and string values kept in a SQLite file.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <variant>
#include <vector>

struct sqlite3;
struct sqlite3_stmt;

namespace engine {

// Every set goes to the file before it returns (nothing is cached over it), a crash at any moment
// leaves each value old or new, values set within one batch go together, and several processes
// may share one file. A store that can be read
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

    bool hasKey(const std::string& key);
    void deleteValueForKey(const std::string& key);

    // While a batch lives, the values set and deleted are read back at once but reach the file only
    // when it ends, together in one commit: a crash meanwhile keeps every one of them old. A batch
    // within a batch joins it. Values that belong together (a board and its score) go in one.
    class Batch {
    public:
        explicit Batch(KeyValueStore& store = KeyValueStore::getInstance());
        ~Batch();
        Batch(const Batch&) = delete;
        Batch& operator=(const Batch&) = delete;

    private:
        KeyValueStore& _store;
    };
    // Every key, in key order (tests and tools inspect the store with it).
    std::vector<std::string> getAllKeys();

    // Tools that play fast may hold the writes: from holdWrites(true) on, the values set and deleted
    // (batches or not) wait in memory until commitHeld(), holdWrites(false) or closing, which writes
    // the last value of each key in one commit. Reads see them at once; a crash loses the ones
    // waiting, never the file.
    void holdWrites(bool hold);
    void commitHeld();

    // Called after each value set or deleted; the exerciser and tests end a game between two writes
    // with it.
    void setWriteHook(std::function<void()> hook) { _writeHook = std::move(hook); }
    // From now on the values (those set so far included) live in memory only, and the file stays as a
    // crash at this moment leaves it: a game ended between two writes can still play its frame out.
    void detachFromFile();

private:
    struct Statements;
    struct Value {
        char kind;  // 'i', 'b' or 's', as in the file
        std::variant<long long, std::string> data;
    };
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
    // Sets (or, without a value, deletes) a key: kept for the batch's end when one is open.
    void write(const std::string& key, const std::optional<Value>& value);
    void writeToFile(const std::string& key, const Value& value);
    void deleteFromFile(const std::string& key);
    // The end of the outermost batch: its values in one commit, or one by one through the usual
    // recovery when the file will not take the commit.
    void commitBatch();
    // Reacts to a failed step: a store found damaged while running is set aside and started again,
    // one that takes no more writes is copied into memory.
    bool recover(int code, const char* what, bool writing);

    sqlite3* _db = nullptr;
    std::unique_ptr<Statements> _statements;
    std::string _path;
    std::function<void()> _writeHook;
    int _batchDepth = 0;
    // The open batch's keys in the order set, each with its value or none for a delete.
    std::vector<std::pair<std::string, std::optional<Value>>> _batch;
    bool _holdWrites = false;
    struct Held;
    std::unique_ptr<Held> _held;  // values set while holding, not yet written
};

}  // namespace engine
