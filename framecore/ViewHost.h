#pragma once
// Where a view finds its host. Each view declares the few questions it has of
// the window that holds it (relayout, toolbar state, status text, a settings
// page, a help topic) as a small interface of its own, every virtual with a
// harmless default. The main frame installs its answers while it lives; a view
// shown without a frame (a test, a benchmark) gets the defaults, and a test
// installs a host of its own to see what the view asks.

#include <utility>

template <class Host>
class ViewHost {
public:
    // The installed host, or null when there is none.
    static Host* Installed() { return s_installed; }
    // The installed host, or the interface's defaults.
    static Host& Get() { return s_installed != nullptr ? *s_installed : Defaults(); }
    // Installs host (null: none) and returns the one it replaces.
    static Host* Install(Host* host) { return std::exchange(s_installed, host); }

private:
    static Host& Defaults() {
        static Host none;
        return none;
    }
    static inline Host* s_installed = nullptr;
};

// Installs a host for the scope's life, then puts back the one it replaced.
template <class Host>
class ScopedViewHost {
public:
    explicit ScopedViewHost(Host* host) : m_previous(ViewHost<Host>::Install(host)) {}
    ~ScopedViewHost() { ViewHost<Host>::Install(m_previous); }
    ScopedViewHost(const ScopedViewHost&) = delete;
    ScopedViewHost& operator=(const ScopedViewHost&) = delete;

private:
    Host* m_previous;
};
