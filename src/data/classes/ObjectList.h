#pragma once

#include <cstddef>
#include <memory>
#include <vector>

#include "data/classes/TClassBase.h"

namespace qv {

// An owning list of data objects as the JSON form sees it: a list that was
// never created is written as null, a created one as
// {"ownsObjects": true, "listHelper": […]}.
class ObjectListBase {
public:
    virtual ~ObjectListBase() = default;
    virtual bool isCreated() const = 0;
    virtual void create() = 0;  // an empty list
    virtual void destroy() = 0; // back to "never created"
    virtual std::size_t count() const = 0;
    virtual const TClassBase& item(std::size_t index) const = 0;
    virtual TClassBase& addNew() = 0;
};

template <class T> class ObjectList final : public ObjectListBase {
public:
    bool isCreated() const override { return created_; }
    void create() override { created_ = true; }
    void destroy() override {
        items_.clear();
        created_ = false;
    }
    std::size_t count() const override { return items_.size(); }
    const TClassBase& item(std::size_t index) const override { return *items_.at(index); }
    TClassBase& addNew() override { return append(); }

    T& append() { return add(std::make_unique<T>()); }
    T& add(std::unique_ptr<T> object) {
        created_ = true;
        items_.push_back(std::move(object));
        return *items_.back();
    }
    T& operator[](std::size_t index) { return *items_.at(index); }
    const T& operator[](std::size_t index) const { return *items_.at(index); }
    bool empty() const { return items_.empty(); }
    auto begin() { return items_.begin(); }
    auto end() { return items_.end(); }
    auto begin() const { return items_.begin(); }
    auto end() const { return items_.end(); }

private:
    std::vector<std::unique_ptr<T>> items_;
    bool created_ = false;
};

} // namespace qv
