#pragma once

#include <QtGlobal>

#include <atomic>
#include <concepts>
#include <optional>
#include <utility>

// An optional value that copies share: one pointer to a block holding the value and a count of
// its holders (none for no value). Copying a holder counts one more holder instead of copying
// the value, so a value repeated by many records (the category of thousands of bills, their
// default extra data) is held once.
//
// Reading through a const holder (`has_value`, `*`, `->`, `value` of a const object) never
// copies. Access through a non-const holder (`*`, `->`, `value`, `emplace`) first gives the
// holder a block of its own when the block is shared, so a write through one holder never
// changes another (`bill.extra->flag = 1` changes that bill only). Two consequences for callers:
// - a loop over non-const records that only reads should read through const (`std::as_const`,
//   a `const &` loop variable), or each shared value is copied for nothing;
// - a reference or pointer taken by non-const access is the holder's own block only until the
//   holder is copied: the copy then shares the block, and a later write through that reference
//   reaches the copy too. Take such a reference, write, and let it go before copying;
// - a reference taken by const access reads the shared block: after a write through its holder
//   (which moves the holder to a block of its own) it still reads the old value, kept only as
//   long as another holder keeps it. Read again after writing.
//
// Threads: the count is atomic and a shared block is never written (a write first copies it), so
// holders of one block may be copied, read and dropped on different threads, as bills read on a
// reader thread are handed to the window's thread while the reader's caches still hold their
// blocks. One holder itself is not to be used on two threads at once, as any value.
//
// A moved-from holder holds nothing. The holder is a single pointer and points into no other
// holder: it may be moved in memory as its bytes (relocatable), so records holding it stay so.
template<typename T> class SharedOptional
{
public:
    using value_type = T;

    SharedOptional() noexcept = default;
    SharedOptional(std::nullopt_t) noexcept { }
    SharedOptional(const T &value)
        : d_(new Block(value))
    { }
    SharedOptional(T &&value)
        : d_(new Block(std::move(value)))
    { }
    SharedOptional(const std::optional<T> &value)
        : d_(value ? new Block(*value) : nullptr)
    { }
    SharedOptional(std::optional<T> &&value)
        : d_(value ? new Block(std::move(*value)) : nullptr)
    { }
    SharedOptional(const SharedOptional &other) noexcept
        : d_(other.d_)
    {
        if (d_)
            d_->ref.fetch_add(1, std::memory_order_relaxed);
    }
    SharedOptional(SharedOptional &&other) noexcept
        : d_(std::exchange(other.d_, nullptr))
    { }
    ~SharedOptional() { release(d_); }

    SharedOptional &operator=(const SharedOptional &other) noexcept
    {
        SharedOptional(other).swap(*this);
        return *this;
    }
    SharedOptional &operator=(SharedOptional &&other) noexcept
    {
        SharedOptional(std::move(other)).swap(*this);
        return *this;
    }
    SharedOptional &operator=(std::nullopt_t) noexcept
    {
        reset();
        return *this;
    }
    SharedOptional &operator=(const T &value)
    {
        if (isOwn())
            d_->value = value;
        else
            SharedOptional(value).swap(*this);
        return *this;
    }
    SharedOptional &operator=(T &&value)
    {
        if (isOwn())
            d_->value = std::move(value);
        else
            SharedOptional(std::move(value)).swap(*this);
        return *this;
    }
    SharedOptional &operator=(const std::optional<T> &value)
    {
        if (value)
            *this = *value;
        else
            reset();
        return *this;
    }
    SharedOptional &operator=(std::optional<T> &&value)
    {
        if (value)
            *this = std::move(*value);
        else
            reset();
        return *this;
    }

    void swap(SharedOptional &other) noexcept { std::swap(d_, other.d_); }

    bool has_value() const noexcept { return d_ != nullptr; }
    explicit operator bool() const noexcept { return d_ != nullptr; }

    // Reading: never copies. Undefined without a value, as for std::optional.
    const T &operator*() const noexcept { return d_->value; }
    const T *operator->() const noexcept { return &d_->value; }
    // Writing: the block is made the holder's own first.
    T &operator*()
    {
        detach();
        return d_->value;
    }
    T *operator->()
    {
        detach();
        return &d_->value;
    }

    const T &value() const
    {
        if (!d_)
            throw std::bad_optional_access();
        return d_->value;
    }
    T &value()
    {
        if (!d_)
            throw std::bad_optional_access();
        detach();
        return d_->value;
    }
    template<typename U> T value_or(U &&fallback) const
    {
        return d_ ? d_->value : static_cast<T>(std::forward<U>(fallback));
    }

    template<typename... Args> T &emplace(Args &&...args)
    {
        SharedOptional(Emplace {}, std::forward<Args>(args)...).swap(*this);
        return d_->value;
    }
    void reset() noexcept { release(std::exchange(d_, nullptr)); }

    // A copy of the value as a plain optional.
    operator std::optional<T>() const
    {
        return d_ ? std::optional<T>(d_->value) : std::optional<T>();
    }

    friend bool operator==(
        const SharedOptional &a, const SharedOptional &b) requires std::equality_comparable<T>
    {
        if (a.d_ == b.d_)
            return true;
        return a.d_ && b.d_ && a.d_->value == b.d_->value;
    }
    friend bool operator==(const SharedOptional &a, std::nullopt_t) noexcept { return !a.d_; }

private:
    struct Block
    {
        template<typename... Args>
        explicit Block(Args &&...args)
            : value(std::forward<Args>(args)...)
        { }
        std::atomic<int> ref { 1 };
        T value;
    };
    struct Emplace
    { };

    template<typename... Args>
    SharedOptional(Emplace, Args &&...args)
        : d_(new Block(std::forward<Args>(args)...))
    { }

    // Whether this holder alone holds its block. The acquire pairs with the release of the
    // other holders' drops: their reads are done before this holder writes.
    bool isOwn() const noexcept { return d_ && d_->ref.load(std::memory_order_acquire) == 1; }

    void detach()
    {
        if (!d_ || isOwn())
            return;
        Block *own = new Block(std::as_const(d_->value));
        release(d_);
        d_ = own;
    }

    static void release(Block *d) noexcept
    {
        if (d && d->ref.fetch_sub(1, std::memory_order_acq_rel) == 1)
            delete d;
    }

    Block *d_ = nullptr;
};

template<typename T> Q_DECLARE_TYPEINFO_BODY(SharedOptional<T>, Q_RELOCATABLE_TYPE);
