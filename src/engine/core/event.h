#pragma once
// Multicast events: add, remove, raise. Raising an empty event does nothing.
// Handlers may add or remove handlers (themselves included) during a raise: a
// removed handler is not called again, a handler added during a raise is first
// called by the next raise. ScopedConnection removes its handler when it dies.

#include <cstdint>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

namespace eng {

namespace detail {
/// Type-erased back door that lets a connection remove itself.
struct EventCore {
    virtual ~EventCore() = default;
    virtual void RemoveId(uint64_t id) = 0;
};
}  // namespace detail

/// Identifies one added handler. Default-constructed connections are empty.
class Connection {
public:
    Connection() = default;
    bool connected() const;
    void Disconnect();
    uint64_t id() const { return m_id; }

private:
    template <class...>
    friend class Event;
    Connection(std::weak_ptr<detail::EventCore*> core, uint64_t id) : m_core(std::move(core)), m_id(id) {}
    std::weak_ptr<detail::EventCore*> m_core;
    uint64_t m_id = 0;
};

/// Removes its handler when destroyed or reassigned. Move-only.
class ScopedConnection {
public:
    ScopedConnection() = default;
    ScopedConnection(Connection c) : m_connection(std::move(c)) {}  // NOLINT
    ScopedConnection(ScopedConnection&& o) noexcept : m_connection(std::exchange(o.m_connection, {})) {}
    ScopedConnection& operator=(ScopedConnection&& o) noexcept {
        if (this != &o) {
            m_connection.Disconnect();
            m_connection = std::exchange(o.m_connection, {});
        }
        return *this;
    }
    ScopedConnection(const ScopedConnection&) = delete;
    ScopedConnection& operator=(const ScopedConnection&) = delete;
    ~ScopedConnection() { m_connection.Disconnect(); }
    void Disconnect() { m_connection.Disconnect(); }
    /// Keeps the handler connected after this object dies.
    Connection Release() { return std::exchange(m_connection, {}); }

private:
    Connection m_connection;
};

template <class... Args>
class Event final : private detail::EventCore {
public:
    using Handler = std::function<void(Args...)>;

    Event() : m_self(std::make_shared<detail::EventCore*>(static_cast<detail::EventCore*>(this))) {}
    ~Event() override { *m_self = nullptr; }
    Event(const Event&) = delete;
    Event& operator=(const Event&) = delete;

    Connection Add(Handler handler) {
        const uint64_t id = ++m_nextId;
        m_entries.push_back(std::make_shared<Entry>(Entry{id, std::move(handler)}));
        return Connection(m_self, id);
    }
    void Remove(const Connection& c) { RemoveId(c.id()); }
    void Clear() {
        if (m_raising > 0) {
            for (auto& e : m_entries) e->id = 0;
            m_needsCompact = true;
        } else {
            m_entries.clear();
        }
    }
    bool empty() const {
        for (const auto& e : m_entries)
            if (e->id != 0) return false;
        return true;
    }
    size_t size() const {
        size_t n = 0;
        for (const auto& e : m_entries) n += e->id != 0 ? 1 : 0;
        return n;
    }

    void Raise(Args... args) {
        if (m_entries.empty()) return;
        // A handler may destroy this event (its owner dies): keep our own
        // pointer cell alive and stop as soon as the destructor clears it.
        std::shared_ptr<detail::EventCore*> alive = m_self;
        ++m_raising;
        const size_t count = m_entries.size();
        for (size_t i = 0; i < count; ++i) {
            // Hold the entry: the handler may remove itself or add others
            // (which can move the list), but its function stays alive.
            std::shared_ptr<Entry> entry = m_entries[i];
            if (entry->id == 0) continue;
            entry->handler(args...);
            if (*alive == nullptr) return;
        }
        if (--m_raising == 0 && m_needsCompact) Compact();
    }
    void operator()(Args... args) { Raise(std::forward<Args>(args)...); }

private:
    struct Entry {
        uint64_t id;
        Handler handler;
    };

    void RemoveId(uint64_t id) override {
        if (id == 0) return;
        for (auto& e : m_entries) {
            if (e->id == id) {
                e->id = 0;
                if (m_raising > 0) {
                    m_needsCompact = true;
                } else {
                    Compact();
                }
                return;
            }
        }
    }
    void Compact() {
        std::erase_if(m_entries, [](const std::shared_ptr<Entry>& e) { return e->id == 0; });
        m_needsCompact = false;
    }

    std::shared_ptr<detail::EventCore*> m_self;
    std::vector<std::shared_ptr<Entry>> m_entries;
    uint64_t m_nextId = 0;
    int m_raising = 0;
    bool m_needsCompact = false;
};

inline bool Connection::connected() const {
    auto core = m_core.lock();
    return m_id != 0 && core && *core != nullptr;
}

inline void Connection::Disconnect() {
    if (auto core = m_core.lock(); core && *core) (*core)->RemoveId(m_id);
    m_core.reset();
    m_id = 0;
}

}  // namespace eng
