// The persistent key-value store over SQLite.
#include "engine/storage/KeyValueStore.h"

#include <sqlite3.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cctype>
#include <climits>
#include <cstdio>
#include <set>
#include <unordered_map>
#include <variant>

#include "engine/base/Log.h"
#include "engine/platform/FileUtils.h"

namespace engine {

namespace {

// Long enough for another process to finish a write of a few values, short enough that a stuck
// one does not hang the game.
constexpr int kBusyTimeoutMs = 5000;
// SQLite gives up at once, without waiting, where waiting could deadlock (a reader that wants to
// write while another process writes, or two processes making a new file at once). Such a step
// is tried again a little later, for about as long as the timeout.
constexpr int kBusyRetryMs = 10;
constexpr int kBusyRetries = kBusyTimeoutMs / kBusyRetryMs;

// One row per key; `kind` keeps integers, booleans and strings apart so each key reads back in
// the form it was written.
constexpr const char* kSchema =
    "CREATE TABLE IF NOT EXISTS entries ("
    " key TEXT PRIMARY KEY NOT NULL,"
    " kind TEXT NOT NULL CHECK (kind IN ('i', 'b', 's')),"
    " value NOT NULL"
    ") WITHOUT ROWID";

bool fileExists(const std::string& path) {
    struct stat st {};
    return ::lstat(path.c_str(), &st) == 0;
}

bool fileHasBytes(const std::string& path) {
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0 && st.st_size > 0;
}

// The files SQLite keeps beside a store: they belong to it and go where it goes.
constexpr const char* kSideFiles[] = {"-wal", "-shm", "-journal"};

// A code that says the file itself is not a usable store (as opposed to a busy, unreadable or
// read-only one).
bool isDamage(int code) {
    const int primary = code & 0xff;
    return primary == SQLITE_CORRUPT || primary == SQLITE_NOTADB || primary == SQLITE_ERROR ||
           primary == SQLITE_FORMAT || primary == SQLITE_SCHEMA;
}

bool isBusy(int code) { return (code & 0xff) == SQLITE_BUSY || (code & 0xff) == SQLITE_LOCKED; }

int stepPatiently(sqlite3_stmt* st) {
    int rc = sqlite3_step(st);
    for (int i = 0; isBusy(rc) && i < kBusyRetries; ++i) {
        sqlite3_reset(st);
        sqlite3_sleep(kBusyRetryMs);
        rc = sqlite3_step(st);
    }
    return rc;
}

int execPatiently(sqlite3* db, const char* sql) {
    int rc = sqlite3_exec(db, sql, nullptr, nullptr, nullptr);
    for (int i = 0; isBusy(rc) && i < kBusyRetries; ++i) {
        sqlite3_sleep(kBusyRetryMs);
        rc = sqlite3_exec(db, sql, nullptr, nullptr, nullptr);
    }
    return rc;
}

// "PRAGMA quick_check": SQLITE_OK when the file reads as a sound database.
int quickCheck(sqlite3* db) {
    sqlite3_stmt* check = nullptr;
    int rc = sqlite3_prepare_v2(db, "PRAGMA quick_check", -1, &check, nullptr);
    if (rc == SQLITE_OK) {
        rc = stepPatiently(check);
        if (rc == SQLITE_ROW) {
            const unsigned char* text = sqlite3_column_text(check, 0);
            rc = text && std::string(reinterpret_cast<const char*>(text)) == "ok" ? SQLITE_OK : SQLITE_CORRUPT;
        } else {
            rc = sqlite3_extended_errcode(db);
        }
    }
    sqlite3_finalize(check);
    return rc;
}

// A URI naming the file, so that options can go with it: characters with a meaning in a URI
// are escaped.
std::string fileUri(const std::string& path, const char* options) {
    std::string uri = !path.empty() && path[0] == '/' ? "file://" : "file:";
    for (const char c : path) {
        const auto byte = static_cast<unsigned char>(c);
        if (std::isalnum(byte) || c == '/' || c == '-' || c == '.' || c == '_' || c == '~') {
            uri += c;
        } else {
            char escaped[4];
            std::snprintf(escaped, sizeof escaped, "%%%02X", byte);
            uri += escaped;
        }
    }
    return uri + "?" + options;
}

// Why a store that reads cannot be written, for the log.
std::string readOnlyReason(int code) {
    if (code == SQLITE_READONLY_DIRECTORY) return "its folder is read-only";
    if (code == SQLITE_READONLY) return "the file is read-only";
    return sqlite3_errstr(code);
}

const char* kindName(char kind) {
    switch (kind) {
        case 'i':
            return "an integer";
        case 'b':
            return "a boolean";
        default:
            return "a string";
    }
}

}  // namespace

struct KeyValueStore::Statements {
    sqlite3_stmt* select = nullptr;
    sqlite3_stmt* upsert = nullptr;
    sqlite3_stmt* remove = nullptr;
    sqlite3_stmt* keys = nullptr;

    ~Statements() {
        sqlite3_finalize(select);
        sqlite3_finalize(upsert);
        sqlite3_finalize(remove);
        sqlite3_finalize(keys);
    }
};

struct KeyValueStore::Held {
    std::unordered_map<std::string, std::optional<Value>> values;
};

KeyValueStore& KeyValueStore::getInstance() {
    static KeyValueStore store;
    return store;
}

KeyValueStore::KeyValueStore() = default;

KeyValueStore::~KeyValueStore() {
    commitHeld();
    closeConnection();
}

void KeyValueStore::closeConnection() {
    _statements.reset();
    if (_db) sqlite3_close_v2(_db);
    _db = nullptr;
}

void KeyValueStore::close() {
    commitHeld();
    closeConnection();
    _path.clear();
    // A batch still open belongs to the store it was begun on.
    _batch.clear();
}

void KeyValueStore::ensureOpen() {
    if (!_db) openFile(FileUtils::getInstance().getWritablePath() + kDefaultFileName);
}

void KeyValueStore::openInMemory() {
    close();
    fallBackToMemory();
}

bool KeyValueStore::openFile(const std::string& file) {
    // A copy: the path may be the store's own, which close() clears.
    const std::string path = file;
    close();
    _path = path;
    Opened opened = openConnection(path);
    const int whyReadOnly = opened.code;
    if (opened.result == OpenResult::ReadOnly) opened = copyReadOnly(path);
    switch (opened.result) {
        case OpenResult::Ok:
            return true;
        case OpenResult::CopiedToMemory:
            log("KeyValueStore: %s cannot be written (%s); playing on from its values, but progress cannot be saved",
                path.c_str(), readOnlyReason(whyReadOnly).c_str());
            return false;
        case OpenResult::Busy:
            // Held by another process for longer than the timeout: busy, not broken.
            log("KeyValueStore: %s is busy; values will not be kept after this run", path.c_str());
            fallBackToMemory();
            return false;
        case OpenResult::ReadOnly:
        case OpenResult::CannotOpen:
            // Whatever is there, unreadable is not damaged: it stays where it is.
            if (fileExists(path)) {
                log("KeyValueStore: cannot open %s (%s); values will not be kept after this run", path.c_str(),
                    sqlite3_errstr(opened.code));
            } else {
                log("KeyValueStore: cannot create %s; values will not be kept after this run", path.c_str());
            }
            fallBackToMemory();
            return false;
        case OpenResult::Damaged:
            setAside("it is not a readable store");
            return !isInMemory();
    }
    return false;
}

bool KeyValueStore::openFileReadOnly(const std::string& file) {
    const std::string path = file;
    close();
    _path = path;
    const Opened opened = copyReadOnly(path);
    if (opened.result == OpenResult::CopiedToMemory) {
        log("KeyValueStore: %s opened read-only; playing on from its values, but progress cannot be saved",
            path.c_str());
        return true;
    }
    log("KeyValueStore: cannot read %s (%s); playing on from the defaults, but progress cannot be saved", path.c_str(),
        opened.result == OpenResult::Damaged ? "it is not a readable store" : sqlite3_errstr(opened.code));
    fallBackToMemory();
    return false;
}

KeyValueStore::Opened KeyValueStore::openConnection(const std::string& path) {
    closeConnection();
    if (sqlite3_open_v2(path.c_str(), &_db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr) != SQLITE_OK) {
        const int code = _db ? sqlite3_extended_errcode(_db) : SQLITE_CANTOPEN;
        closeConnection();
        return {fileExists(path) ? OpenResult::ReadOnly : OpenResult::CannotOpen, code};
    }
    sqlite3_busy_timeout(_db, kBusyTimeoutMs);
    sqlite3_extended_result_codes(_db, 1);
    // SQLite opens a file it may not write for reading only; it is known before anything is read,
    // so nothing is made beside it.
    if (sqlite3_db_readonly(_db, "main") == 1) {
        closeConnection();
        return {OpenResult::ReadOnly, SQLITE_READONLY};
    }
    // Check what is there before changing anything, so a damaged file is set aside as it was.
    int code = quickCheck(_db);
    // The write-ahead log keeps each commit atomic and lets another process read meanwhile;
    // synchronous=FULL makes a commit durable by the time it returns.
    if (code == SQLITE_OK && execPatiently(_db, "PRAGMA journal_mode=WAL") != SQLITE_OK)
        code = sqlite3_extended_errcode(_db);
    if (code == SQLITE_OK && execPatiently(_db, "PRAGMA synchronous=FULL") != SQLITE_OK)
        code = sqlite3_extended_errcode(_db);
    if (code == SQLITE_OK && execPatiently(_db, kSchema) != SQLITE_OK) code = sqlite3_extended_errcode(_db);
    if (code == SQLITE_OK && !prepareStatements()) code = sqlite3_extended_errcode(_db);
    if (code == SQLITE_OK) return {OpenResult::Ok, code};
    closeConnection();
    const int primary = code & 0xff;
    if (isBusy(code)) return {OpenResult::Busy, code};
    // A read-only folder or side file; a write-ahead log whose side files cannot be made may also
    // say it cannot be opened. Reading alone tells whether the file is a store.
    if (primary == SQLITE_READONLY || primary == SQLITE_CANTOPEN || primary == SQLITE_PERM) {
        return {fileExists(path) ? OpenResult::ReadOnly : OpenResult::CannotOpen, code};
    }
    return {isDamage(code) ? OpenResult::Damaged : OpenResult::CannotOpen, code};
}

KeyValueStore::Opened KeyValueStore::copyReadOnly(const std::string& path) {
    closeConnection();
    // Without a write-ahead log beside it the file alone holds every value, and "immutable" reads it
    // without the side files that a read-only folder could not hold. A log with values in it is
    // read through its index, which works where the side files exist.
    std::vector<std::string> uris;
    if (fileHasBytes(path + "-wal")) uris.push_back(fileUri(path, "mode=ro"));
    uris.push_back(fileUri(path, "immutable=1"));
    sqlite3* file = nullptr;
    int code = SQLITE_CANTOPEN;
    for (const std::string& uri : uris) {
        code = sqlite3_open_v2(uri.c_str(), &file, SQLITE_OPEN_READONLY | SQLITE_OPEN_URI, nullptr);
        if (code == SQLITE_OK) {
            sqlite3_busy_timeout(file, kBusyTimeoutMs);
            sqlite3_extended_result_codes(file, 1);
            code = quickCheck(file);
            if (code == SQLITE_OK) break;
        } else if (file) {
            code = sqlite3_extended_errcode(file);
        }
        sqlite3_close_v2(file);
        file = nullptr;
    }
    if (!file) {
        if (isBusy(code)) return {OpenResult::Busy, code};
        return {isDamage(code) ? OpenResult::Damaged : OpenResult::CannotOpen, code};
    }
    code = copyIntoMemory(file);
    sqlite3_close_v2(file);
    if (code == SQLITE_OK) {
        _path.clear();
        return {OpenResult::CopiedToMemory, code};
    }
    return {isDamage(code) ? OpenResult::Damaged : OpenResult::CannotOpen, code};
}

int KeyValueStore::copyIntoMemory(sqlite3* source) {
    closeConnection();
    if (sqlite3_open_v2(":memory:", &_db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr) != SQLITE_OK) {
        closeConnection();
        return SQLITE_NOMEM;
    }
    sqlite3_extended_result_codes(_db, 1);
    sqlite3_backup* copy = sqlite3_backup_init(_db, "main", source, "main");
    int code = copy ? sqlite3_backup_step(copy, -1) : sqlite3_extended_errcode(_db);
    if (copy) sqlite3_backup_finish(copy);
    if (code == SQLITE_DONE) {
        // The copy of a file that never had the table gets it now; another program's table does not fit.
        code = sqlite3_exec(_db, kSchema, nullptr, nullptr, nullptr) == SQLITE_OK && prepareStatements()
                   ? SQLITE_OK
                   : sqlite3_extended_errcode(_db);
    }
    if (code != SQLITE_OK) closeConnection();
    return code;
}

bool KeyValueStore::prepareStatements() {
    auto s = std::make_unique<Statements>();
    auto prepare = [this](const char* sql, sqlite3_stmt** out) {
        return sqlite3_prepare_v3(_db, sql, -1, SQLITE_PREPARE_PERSISTENT, out, nullptr) == SQLITE_OK;
    };
    if (!prepare("SELECT kind, value FROM entries WHERE key = ?1", &s->select) ||
        !prepare("INSERT INTO entries (key, kind, value) VALUES (?1, ?2, ?3)"
                 " ON CONFLICT (key) DO UPDATE SET kind = excluded.kind, value = excluded.value",
                 &s->upsert) ||
        !prepare("DELETE FROM entries WHERE key = ?1", &s->remove) ||
        !prepare("SELECT key FROM entries ORDER BY key", &s->keys)) {
        return false;
    }
    _statements = std::move(s);
    return true;
}

void KeyValueStore::fallBackToMemory() {
    closeConnection();
    _path.clear();
    if (openConnection(":memory:").result != OpenResult::Ok) log("KeyValueStore: cannot open a store in memory");
}

void KeyValueStore::setAside(const std::string& why) {
    closeConnection();
    const std::string path = _path;
    std::string aside = path + ".corrupt";
    for (int n = 1; fileExists(aside) && n < 1000; ++n) aside = path + ".corrupt." + std::to_string(n);
    if (std::rename(path.c_str(), aside.c_str()) != 0) {
        log("KeyValueStore: %s: %s and cannot be moved aside; values will not be kept after this run", path.c_str(),
            why.c_str());
        fallBackToMemory();
        return;
    }
    // The log, its index and a rollback journal belong to the old file; a new store must not
    // replay them.
    for (const char* side : kSideFiles) {
        const std::string from = path + side;
        if (fileExists(from) && std::rename(from.c_str(), (aside + side).c_str()) != 0) ::unlink(from.c_str());
    }
    log("KeyValueStore: %s: %s; moved it to %s and started from the defaults", path.c_str(), why.c_str(),
        aside.c_str());
    if (openConnection(path).result != OpenResult::Ok) {
        log("KeyValueStore: cannot create %s; values will not be kept after this run", path.c_str());
        fallBackToMemory();
    }
}

void KeyValueStore::keepInMemoryFromNow(int code) {
    const std::string path = _path;
    _statements.reset();
    sqlite3* file = _db;
    _db = nullptr;
    const int copied = copyIntoMemory(file);
    sqlite3_close_v2(file);
    if (copied == SQLITE_OK) {
        _path.clear();
        log("KeyValueStore: cannot write %s (%s); playing on, but progress cannot be saved from now on", path.c_str(),
            sqlite3_errstr(code));
        return;
    }
    log("KeyValueStore: cannot write %s (%s) nor copy it into memory; playing on from the defaults, but progress "
        "cannot be saved",
        path.c_str(), sqlite3_errstr(code));
    fallBackToMemory();
}

void KeyValueStore::detachFromFile() {
    if (!_db || isInMemory()) return;
    _statements.reset();
    sqlite3* file = _db;
    _db = nullptr;
    if (copyIntoMemory(file) == SQLITE_OK) {
        _path.clear();
    } else {
        fallBackToMemory();
    }
    sqlite3_close_v2(file);
}

bool KeyValueStore::recover(int code, const char* what, bool writing) {
    // Another process set a damaged file aside and made a new one: use the new one.
    if (code == SQLITE_READONLY_DBMOVED && !isInMemory()) {
        if (openConnection(_path).result == OpenResult::Ok) return true;
        log("KeyValueStore: cannot reopen %s; values will not be kept after this run", _path.c_str());
        fallBackToMemory();
        return _db != nullptr;
    }
    if (!isInMemory() && isDamage(code)) {
        setAside(std::string("it broke while ") + what + " (" + sqlite3_errstr(code) + ")");
        return _db != nullptr;
    }
    // A file that takes no more writes (read-only now, a full disk, held too long by another
    // process): the values so far and those to come stay together in memory.
    if (!isInMemory() && writing) {
        keepInMemoryFromNow(code);
        return _db != nullptr;
    }
    logOnce(std::string("store-failed:") + what,
            std::string("KeyValueStore: ") + what + " failed: " + sqlite3_errstr(code));
    return false;
}

void KeyValueStore::holdWrites(bool hold) {
    _holdWrites = hold;
    if (!hold) commitHeld();
}

void KeyValueStore::commitHeld() {
    if (!_held || _held->values.empty()) return;
    // Written as one batch: together in one commit, or one by one through the usual recovery.
    for (auto& [key, value] : _held->values) _batch.emplace_back(key, std::move(value));
    _held->values.clear();
    if (_batchDepth == 0) commitBatch();
}

std::optional<KeyValueStore::Value> KeyValueStore::read(const std::string& key) {
    if (_held) {
        auto held = _held->values.find(key);
        if (held != _held->values.end()) return held->second;
    }
    for (auto it = _batch.rbegin(); it != _batch.rend(); ++it) {
        if (it->first == key) return it->second;
    }
    ensureOpen();
    for (int attempt = 0; attempt < 2 && _statements; ++attempt) {
        sqlite3_stmt* st = _statements->select;
        sqlite3_bind_text(st, 1, key.data(), static_cast<int>(key.size()), SQLITE_TRANSIENT);
        const int rc = stepPatiently(st);
        std::optional<Value> result;
        if (rc == SQLITE_ROW) {
            const unsigned char* kindText = sqlite3_column_text(st, 0);
            Value v{kindText ? static_cast<char>(kindText[0]) : 's', 0LL};
            if (v.kind == 's') {
                const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(st, 1));
                v.data = std::string(text ? text : "", static_cast<size_t>(sqlite3_column_bytes(st, 1)));
            } else {
                v.data = static_cast<long long>(sqlite3_column_int64(st, 1));
            }
            result = std::move(v);
        }
        sqlite3_reset(st);
        sqlite3_clear_bindings(st);
        if (rc == SQLITE_ROW || rc == SQLITE_DONE) return result;
        if (!recover(rc, "reading", false)) return std::nullopt;
    }
    return std::nullopt;
}

void KeyValueStore::write(const std::string& key, const std::optional<Value>& value) {
    ensureOpen();
    if (_holdWrites && _db && !isInMemory()) {
        // Held, a value takes the place of the one before it (a text in its room).
        if (!_held) _held = std::make_unique<Held>();
        auto it = _held->values.find(key);
        if (it == _held->values.end()) {
            _held->values.emplace(key, value);
        } else {
            it->second = value;
        }
        if (_writeHook) _writeHook();
        return;
    }
    if (_batchDepth > 0) {
        _batch.emplace_back(key, value);
    } else if (value) {
        writeToFile(key, *value);
    } else {
        deleteFromFile(key);
    }
    if (_writeHook) _writeHook();
}

void KeyValueStore::writeToFile(const std::string& key, const Value& value) {
    ensureOpen();
    for (int attempt = 0; attempt < 2 && _statements; ++attempt) {
        sqlite3_stmt* st = _statements->upsert;
        sqlite3_bind_text(st, 1, key.data(), static_cast<int>(key.size()), SQLITE_TRANSIENT);
        sqlite3_bind_text(st, 2, &value.kind, 1, SQLITE_TRANSIENT);
        if (const auto* text = std::get_if<std::string>(&value.data)) {
            sqlite3_bind_text(st, 3, text->data(), static_cast<int>(text->size()), SQLITE_TRANSIENT);
        } else {
            sqlite3_bind_int64(st, 3, std::get<long long>(value.data));
        }
        const int rc = stepPatiently(st);
        sqlite3_reset(st);
        sqlite3_clear_bindings(st);
        if (rc == SQLITE_DONE || !recover(rc, "writing", true)) return;
    }
}

void KeyValueStore::deleteFromFile(const std::string& key) {
    ensureOpen();
    for (int attempt = 0; attempt < 2 && _statements; ++attempt) {
        sqlite3_stmt* st = _statements->remove;
        sqlite3_bind_text(st, 1, key.data(), static_cast<int>(key.size()), SQLITE_TRANSIENT);
        const int rc = stepPatiently(st);
        sqlite3_reset(st);
        sqlite3_clear_bindings(st);
        if (rc == SQLITE_DONE || !recover(rc, "deleting", true)) return;
    }
}

KeyValueStore::Batch::Batch(KeyValueStore& store) : _store(store) { ++_store._batchDepth; }

KeyValueStore::Batch::~Batch() {
    if (--_store._batchDepth == 0) _store.commitBatch();
}

void KeyValueStore::commitBatch() {
    std::vector<std::pair<std::string, std::optional<Value>>> batch;
    batch.swap(_batch);
    if (batch.empty()) return;
    ensureOpen();
    if (_db && _statements && execPatiently(_db, "BEGIN IMMEDIATE") == SQLITE_OK) {
        bool written = true;
        for (size_t i = 0; i < batch.size() && written; ++i) {
            const auto& [key, value] = batch[i];
            sqlite3_stmt* st = value ? _statements->upsert : _statements->remove;
            sqlite3_bind_text(st, 1, key.data(), static_cast<int>(key.size()), SQLITE_TRANSIENT);
            if (value) {
                sqlite3_bind_text(st, 2, &value->kind, 1, SQLITE_TRANSIENT);
                if (const auto* text = std::get_if<std::string>(&value->data)) {
                    sqlite3_bind_text(st, 3, text->data(), static_cast<int>(text->size()), SQLITE_TRANSIENT);
                } else {
                    sqlite3_bind_int64(st, 3, std::get<long long>(value->data));
                }
            }
            written = stepPatiently(st) == SQLITE_DONE;
            sqlite3_reset(st);
            sqlite3_clear_bindings(st);
        }
        if (written && execPatiently(_db, "COMMIT") == SQLITE_OK) return;
        if (!sqlite3_get_autocommit(_db)) sqlite3_exec(_db, "ROLLBACK", nullptr, nullptr, nullptr);
    }
    // The file would not take them together; one by one, a file that takes no more writes keeps
    // them in memory and says so, as a single set does.
    for (const auto& [key, value] : batch) {
        if (value) {
            writeToFile(key, *value);
        } else {
            deleteFromFile(key);
        }
    }
}

int KeyValueStore::getIntegerForKey(const std::string& key, int defaultValue) {
    auto v = read(key);
    if (!v) return defaultValue;
    if (v->kind != 'i') {
        logOnce("store-kind:" + key, "KeyValueStore: \"" + key + "\" holds " + kindName(v->kind) + ", not an integer");
        return defaultValue;
    }
    const long long n = std::get<long long>(v->data);
    return n < INT_MIN ? INT_MIN : n > INT_MAX ? INT_MAX : static_cast<int>(n);
}

bool KeyValueStore::getBoolForKey(const std::string& key, bool defaultValue) {
    auto v = read(key);
    if (!v) return defaultValue;
    if (v->kind != 'b') {
        logOnce("store-kind:" + key, "KeyValueStore: \"" + key + "\" holds " + kindName(v->kind) + ", not a boolean");
        return defaultValue;
    }
    return std::get<long long>(v->data) != 0;
}

std::string KeyValueStore::getStringForKey(const std::string& key, const std::string& defaultValue) {
    auto v = read(key);
    if (!v) return defaultValue;
    if (v->kind != 's') {
        logOnce("store-kind:" + key, "KeyValueStore: \"" + key + "\" holds " + kindName(v->kind) + ", not a string");
        return defaultValue;
    }
    return std::get<std::string>(v->data);
}

void KeyValueStore::setIntegerForKey(const std::string& key, int value) { write(key, Value{'i', value}); }

void KeyValueStore::setBoolForKey(const std::string& key, bool value) { write(key, Value{'b', value ? 1LL : 0LL}); }

void KeyValueStore::setStringForKey(const std::string& key, const std::string& value) {
    // Held, a text takes the place of the one before it without a copy in between.
    if (_held && _holdWrites && _db && !isInMemory()) {
        auto it = _held->values.find(key);
        if (it != _held->values.end() && it->second && it->second->kind == 's') {
            std::get<std::string>(it->second->data) = value;
            if (_writeHook) _writeHook();
            return;
        }
    }
    write(key, Value{'s', value});
}

bool KeyValueStore::hasKey(const std::string& key) { return read(key).has_value(); }

void KeyValueStore::deleteValueForKey(const std::string& key) { write(key, std::nullopt); }

std::vector<std::string> KeyValueStore::getAllKeys() {
    commitHeld();
    ensureOpen();
    std::vector<std::string> keys;
    if (!_statements) return keys;
    sqlite3_stmt* st = _statements->keys;
    int rc;
    while ((rc = sqlite3_step(st)) == SQLITE_ROW) {
        const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(st, 0));
        keys.emplace_back(text ? text : "", static_cast<size_t>(sqlite3_column_bytes(st, 0)));
    }
    sqlite3_reset(st);
    if (rc != SQLITE_DONE) recover(rc, "listing the keys", false);
    if (_batch.empty()) return keys;
    std::set<std::string> merged(keys.begin(), keys.end());
    for (const auto& [key, value] : _batch) {
        if (value) {
            merged.insert(key);
        } else {
            merged.erase(key);
        }
    }
    return std::vector<std::string>(merged.begin(), merged.end());
}

}  // namespace engine
