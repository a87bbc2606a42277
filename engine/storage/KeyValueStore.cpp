// The persistent key-value store over SQLite.
#include "engine/storage/KeyValueStore.h"

#include <sqlite3.h>
#include <sys/stat.h>
#include <unistd.h>

#include <climits>
#include <cstdio>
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

// A code that says the file itself is not a usable store (as opposed to a busy or missing one).
bool isDamage(int code) {
    const int primary = code & 0xff;
    return primary == SQLITE_CORRUPT || primary == SQLITE_NOTADB || primary == SQLITE_READONLY ||
           primary == SQLITE_ERROR || primary == SQLITE_FORMAT || primary == SQLITE_SCHEMA;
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

struct KeyValueStore::Value {
    char kind;  // 'i', 'b' or 's', as in the file
    std::variant<long long, std::string> data;
};

KeyValueStore& KeyValueStore::getInstance() {
    static KeyValueStore store;
    return store;
}

KeyValueStore::KeyValueStore() = default;

KeyValueStore::~KeyValueStore() { closeConnection(); }

void KeyValueStore::closeConnection() {
    _statements.reset();
    if (_db) sqlite3_close_v2(_db);
    _db = nullptr;
}

void KeyValueStore::close() {
    closeConnection();
    _path.clear();
}

void KeyValueStore::ensureOpen() {
    if (!_db) openFile(FileUtils::getInstance().getWritablePath() + kDefaultFileName);
}

void KeyValueStore::openInMemory() {
    close();
    fallBackToMemory();
}

bool KeyValueStore::openFile(const std::string& path) {
    close();
    _path = path;
    switch (openConnection(path)) {
        case OpenResult::Ok:
            return true;
        case OpenResult::Busy:
            // Held by another process for longer than the timeout: busy, not broken.
            log("KeyValueStore: %s is busy; values will not be kept after this run", path.c_str());
            fallBackToMemory();
            return false;
        case OpenResult::CannotOpen:
            if (!fileExists(path)) {
                log("KeyValueStore: cannot create %s; values will not be kept after this run", path.c_str());
                fallBackToMemory();
                return false;
            }
            setAside("it cannot be opened");
            return !isInMemory();
        case OpenResult::Damaged:
            setAside("it is not a readable store");
            return !isInMemory();
    }
    return false;
}

KeyValueStore::OpenResult KeyValueStore::openConnection(const std::string& path) {
    closeConnection();
    if (sqlite3_open_v2(path.c_str(), &_db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr) != SQLITE_OK) {
        closeConnection();
        return OpenResult::CannotOpen;
    }
    sqlite3_busy_timeout(_db, kBusyTimeoutMs);
    sqlite3_extended_result_codes(_db, 1);
    // Check what is there before changing anything, so a damaged file is set aside as it was.
    sqlite3_stmt* check = nullptr;
    bool ok = sqlite3_prepare_v2(_db, "PRAGMA quick_check", -1, &check, nullptr) == SQLITE_OK &&
              stepPatiently(check) == SQLITE_ROW && sqlite3_column_text(check, 0) &&
              std::string(reinterpret_cast<const char*>(sqlite3_column_text(check, 0))) == "ok";
    sqlite3_finalize(check);
    // A read-only file would accept no set: treat it like a damaged one.
    ok = ok && sqlite3_db_readonly(_db, "main") == 0;
    // The write-ahead log keeps each commit atomic and lets another process read meanwhile;
    // synchronous=FULL makes a commit durable by the time it returns.
    ok = ok && execPatiently(_db, "PRAGMA journal_mode=WAL") == SQLITE_OK;
    ok = ok && execPatiently(_db, "PRAGMA synchronous=FULL") == SQLITE_OK;
    ok = ok && execPatiently(_db, kSchema) == SQLITE_OK;
    ok = ok && prepareStatements();
    if (ok) return OpenResult::Ok;
    const int code = sqlite3_extended_errcode(_db) & 0xff;
    closeConnection();
    if (isBusy(code)) return OpenResult::Busy;
    if (code == SQLITE_CANTOPEN || code == SQLITE_PERM) return OpenResult::CannotOpen;
    return OpenResult::Damaged;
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
    if (openConnection(":memory:") != OpenResult::Ok) log("KeyValueStore: cannot open a store in memory");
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
    // The log and shared-memory files belong to the old file; a new store must not replay them.
    const std::string wal = path + "-wal";
    if (fileExists(wal)) std::rename(wal.c_str(), (aside + "-wal").c_str());
    ::unlink((path + "-shm").c_str());
    log("KeyValueStore: %s: %s; moved it to %s and started from the defaults", path.c_str(), why.c_str(),
        aside.c_str());
    if (openConnection(path) != OpenResult::Ok) {
        log("KeyValueStore: cannot create %s; values will not be kept after this run", path.c_str());
        fallBackToMemory();
    }
}

bool KeyValueStore::recover(int code, const char* what) {
    // Another process set a damaged file aside and made a new one: use the new one.
    if (code == SQLITE_READONLY_DBMOVED && !isInMemory()) {
        if (openConnection(_path) == OpenResult::Ok) return true;
        log("KeyValueStore: cannot reopen %s; values will not be kept after this run", _path.c_str());
        fallBackToMemory();
        return _db != nullptr;
    }
    if (!isInMemory() && isDamage(code)) {
        setAside(std::string("it broke while ") + what + " (" + sqlite3_errstr(code) + ")");
        return _db != nullptr;
    }
    log("KeyValueStore: %s failed: %s", what, sqlite3_errstr(code));
    return false;
}

std::optional<KeyValueStore::Value> KeyValueStore::read(const std::string& key) {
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
        if (!recover(rc, "reading")) return std::nullopt;
    }
    return std::nullopt;
}

void KeyValueStore::write(const std::string& key, const Value& value) {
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
        if (rc == SQLITE_DONE) return;
        if (!recover(rc, "writing")) {
            log("KeyValueStore: the value of \"%s\" was not saved", key.c_str());
            return;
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

void KeyValueStore::setStringForKey(const std::string& key, const std::string& value) { write(key, Value{'s', value}); }

bool KeyValueStore::hasKey(const std::string& key) { return read(key).has_value(); }

void KeyValueStore::deleteValueForKey(const std::string& key) {
    ensureOpen();
    for (int attempt = 0; attempt < 2 && _statements; ++attempt) {
        sqlite3_stmt* st = _statements->remove;
        sqlite3_bind_text(st, 1, key.data(), static_cast<int>(key.size()), SQLITE_TRANSIENT);
        const int rc = stepPatiently(st);
        sqlite3_reset(st);
        sqlite3_clear_bindings(st);
        if (rc == SQLITE_DONE || !recover(rc, "deleting")) return;
    }
}

std::vector<std::string> KeyValueStore::getAllKeys() {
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
    if (rc != SQLITE_DONE) recover(rc, "listing the keys");
    return keys;
}

}  // namespace engine
