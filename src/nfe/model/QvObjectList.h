#pragma once

#include <cstddef>
#include <memory>
#include <stdexcept>
#include <utility>
#include <vector>

namespace qv::nfe {

// Base of every group of the document model: Assign is the deep copy, the
// same as copy assignment (groups own their sub-groups and lists by value).
template <typename T> struct TQvGrupo {
    void Assign(const T& origem) { static_cast<T&>(*this) = origem; }
};

// An ordered list that owns its entries. Entries keep their address while the
// list grows, so the reference New returns stays valid until the entry is
// replaced, removed or the list cleared. Copying a list copies every entry.
template <typename T> class TQvObjectList {
public:
    using value_type = T;

    TQvObjectList() = default;
    TQvObjectList(const TQvObjectList& origem) { copiar(origem); }
    TQvObjectList& operator=(const TQvObjectList& origem) {
        if (this != &origem) {
            TQvObjectList copia(origem);
            itens_.swap(copia.itens_);
        }
        return *this;
    }
    TQvObjectList(TQvObjectList&&) noexcept = default;
    TQvObjectList& operator=(TQvObjectList&&) noexcept = default;
    ~TQvObjectList() = default;

    // Creates an entry (with the sub-groups its constructor creates), appends it and returns it.
    T& New() {
        itens_.push_back(std::make_unique<T>());
        return *itens_.back();
    }
    T& Add() { return New(); }

    // Raises std::out_of_range for an index outside 0 to Count-1.
    T& GetItem(int indice) { return *itens_.at(posicao(indice)); }
    const T& GetItem(int indice) const { return *itens_.at(posicao(indice)); }
    T& operator[](int indice) { return GetItem(indice); }
    const T& operator[](int indice) const { return GetItem(indice); }
    // Puts the entry at the index, releasing the one it replaces.
    void SetItem(int indice, std::unique_ptr<T> item) {
        if (!item)
            throw std::invalid_argument("SetItem: entrada nula");
        itens_.at(posicao(indice)) = std::move(item);
    }

    int Count() const { return static_cast<int>(itens_.size()); }
    bool Empty() const { return itens_.empty(); }
    void Clear() { itens_.clear(); }
    void Assign(const TQvObjectList& origem) { *this = origem; }

    // Range-for over the entries themselves.
    template <typename P, typename V> class Iterador {
    public:
        explicit Iterador(P p) : p_(p) {}
        V& operator*() const { return **p_; }
        V* operator->() const { return p_->get(); }
        Iterador& operator++() {
            ++p_;
            return *this;
        }
        bool operator==(const Iterador& o) const { return p_ == o.p_; }
        bool operator!=(const Iterador& o) const { return p_ != o.p_; }

    private:
        P p_;
    };
    using iterator = Iterador<typename std::vector<std::unique_ptr<T>>::iterator, T>;
    using const_iterator = Iterador<typename std::vector<std::unique_ptr<T>>::const_iterator, const T>;
    iterator begin() { return iterator(itens_.begin()); }
    iterator end() { return iterator(itens_.end()); }
    const_iterator begin() const { return const_iterator(itens_.begin()); }
    const_iterator end() const { return const_iterator(itens_.end()); }

private:
    std::size_t posicao(int indice) const {
        if (indice < 0 || indice >= Count())
            throw std::out_of_range("Argument out of range");
        return static_cast<std::size_t>(indice);
    }
    void copiar(const TQvObjectList& origem) {
        itens_.reserve(origem.itens_.size());
        for (const auto& p : origem.itens_)
            itens_.push_back(std::make_unique<T>(*p));
    }

    std::vector<std::unique_ptr<T>> itens_;
};

} // namespace qv::nfe
