#pragma once

// Table of model handles. Each model kind (shape models here; bar-code, data-code and
// text models when they join) keeps one table; a handle is a positive integer that is
// never reused within the process, so a stale handle is refused instead of reaching
// another model.

#include <map>
#include <memory>
#include <mutex>

#include "mvlib/tuple.h"

namespace mv {

template <typename T>
class HandleTable {
public:
    long long add(std::shared_ptr<T> model)
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        const long long id = m_next++;
        m_models.emplace(id, std::move(model));
        return id;
    }

    // The model of a one-value numeric tuple, or null.
    std::shared_ptr<T> get(const Tuple& id) const
    {
        if (id.Length() != 1 || !id.allNumbers())
            return nullptr;
        std::lock_guard<std::mutex> lock(m_mutex);
        auto it = m_models.find(id.I());
        return it == m_models.end() ? nullptr : it->second;
    }

    bool remove(const Tuple& id)
    {
        if (id.Length() != 1 || !id.allNumbers())
            return false;
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_models.erase(id.I()) > 0;
    }

    // Serialises changes of a model's settings against each other.
    std::mutex& mutex() const { return m_mutex; }

private:
    mutable std::mutex m_mutex;
    std::map<long long, std::shared_ptr<T>> m_models;
    long long m_next = 1;
};

} // namespace mv
