#pragma once
// Collections of one kind of shape held by value: points (tv type 33), polylines (53), rings (65) and
// polygons (81). An empty element is never added. While there are members the box spans theirs and the
// reference coordinate is the box's centre; without members the collection is empty.

#include <cstdint>
#include <memory>
#include <unordered_map>
#include <vector>

#include "tvBoxIndex.h"
#include "tvfMinOBR.h"
#include "tvtPoint.h"
#include "tvtPolygon.h"
#include "tvtPolyline.h"

template <typename E, std::int32_t Code> class tvcCollection : public tvtShape {
public:
    tvcCollection() { type_ = Code; }
    tvcCollection(const tvcCollection& other) = default;
    tvcCollection& operator=(const tvcCollection& other) { return assign(other); }
    tvcCollection& assign(const tvcCollection& other)
    {
        if (this == &other)
            return *this;
        tvtShape::assign(other);
        members_ = std::vector<E>(other.members_); // copies made afresh, precision included
        ++rewrites_;
        return *this;
    }

    void clear() override
    {
        members_.clear();
        ++rewrites_;
        empty_ = true;
    }

    // Another collection of this kind with equal members in the same order.
    bool isEqual(const tvtShape& other) const override
    {
        const auto* collection = dynamic_cast<const tvcCollection*>(&other);
        if (collection == nullptr || other.type() != Code || !tvtShape::isEqual(other) ||
            collection->members_.size() != members_.size())
            return false;
        for (std::size_t i = 0; i < members_.size(); ++i)
            if (!members_[i].isEqual(collection->members_[i]))
                return false;
        return true;
    }

    bool add(const E& element)
    {
        if (element.isEmpty()) {
            reportEmptyRefused();
            return false;
        }
        if (!members_.empty() && refusesNew(element))
            return false;
        spanMemberBox(element.boundingBox(), members_.empty());
        empty_ = false;
        members_.push_back(element);
        return true;
    }

    // Every member of other, going on after a refusal; true only when all were added.
    bool addAll(const tvcCollection& other)
    {
        if (other.isEmpty())
            return false;
        const std::vector<E> elements = other.members_; // other may be this collection
        bool all = true;
        for (const E& element : elements)
            all = add(element) && all;
        return all;
    }

    // Takes out the first member equal to element (operator ==).
    bool remove(const E& element)
    {
        for (auto m = members_.begin(); m != members_.end(); ++m) {
            if (*m == element) {
                members_.erase(m);
                ++rewrites_;
                afterRemoval();
                return true;
            }
        }
        return false;
    }

    bool removeAt(std::uint32_t n)
    {
        if (n >= members_.size())
            return false;
        members_.erase(members_.begin() + n);
        ++rewrites_;
        afterRemoval();
        return true;
    }

    bool replace(std::uint32_t n, const E& element)
    {
        if (n >= members_.size() || !mayReplace(n, element))
            return false;
        members_[n] = element;
        ++rewrites_;
        update();
        return true;
    }

    // Member n becomes other's first member, and other's further members are added.
    bool replaceWith(std::uint32_t n, const tvcCollection& other)
    {
        if (other.isEmpty() || members_.empty() || n >= members_.size() || other.members_.empty())
            return false;
        const std::vector<E> elements = other.members_;
        bool all = replace(n, elements[0]);
        for (std::size_t i = 1; i < elements.size(); ++i)
            all = add(elements[i]) && all;
        return all;
    }

    bool get(std::uint32_t n, E& out) const
    {
        if (n >= members_.size())
            return false;
        out = members_[n];
        return true;
    }

    // Member n, or a shared empty element when there is none. Good until the list changes.
    const E& member(std::uint32_t n) const
    {
        if (n < members_.size())
            return members_[n];
        static E emptyElement;
        emptyElement.setEmpty(true);
        return emptyElement;
    }

    std::uint32_t numMembers() const { return static_cast<std::uint32_t>(members_.size()); }

    void update()
    {
        for (std::size_t i = 0; i < members_.size(); ++i)
            spanMemberBox(members_[i].boundingBox(), i == 0);
    }

    // In-memory block: the common block, then the member table and the members' blocks. Read back, each
    // member goes through add (a refusal is passed over).
    std::int32_t obrSize(int dimension) const override
    {
        return tvfMinOBR::collectionSize(*this, memberList(), false, dimension);
    }
    bool writeOBRHeader(unsigned char* address, int order, int dimension,
                        std::int32_t& written) const override
    {
        return tvfMinOBR::writeCollection(*this, memberList(), false, address, order, dimension, written);
    }
    bool readOBRHeader(const unsigned char* address, std::int32_t length, int order, int dimension,
                       std::int32_t& read) override
    {
        clear();
        return tvfMinOBR::readCollection(
            *this, address, length, order, dimension, read, false,
            [](std::int32_t) { return std::make_unique<E>(); },
            [this](const tvtShape& member) { add(static_cast<const E&>(member)); });
    }

protected:
    // How far an index over the members has followed them.
    struct IndexState {
        std::size_t indexed = 0;
        std::uint64_t rewrites = 0;
    };
    // Brings an index over the members up to the list: starts it afresh (restart) when the list was
    // rewritten since, then adds (add(i)) every member it has not taken yet.
    template <typename Restart, typename Add>
    void followMembers(IndexState& state, Restart restart, Add add) const
    {
        if (state.rewrites != rewrites_ || state.indexed > members_.size()) {
            restart();
            state = IndexState{0, rewrites_};
        }
        for (; state.indexed < members_.size(); ++state.indexed)
            add(state.indexed);
    }

    // Checks against the members present (called only when there is at least one).
    virtual bool refusesNew(const E&) const { return false; }
    virtual void reportEmptyRefused() const {}
    virtual bool mayReplace(std::uint32_t, const E&) const { return true; }

    std::vector<E> members_;
    // Counts the changes to the member list other than a member added at its end, for the indexes the
    // checks keep over the members.
    std::uint64_t rewrites_ = 0;

private:
    std::vector<const tvtShape*> memberList() const
    {
        std::vector<const tvtShape*> list;
        for (const E& m : members_)
            list.push_back(&m);
        return list;
    }

    void afterRemoval()
    {
        if (members_.empty())
            empty_ = true;
        else
            update();
    }
};

// A new empty typed collection (33, 53, 65, 81); none for any other type.
std::unique_ptr<tvtShape> tvCreateCollection(std::int32_t type);

// Refuses a point equal to a member (operator ==, so the tag counts).
class tvcPoint : public tvcCollection<tvtPoint, tvTypePointCollection> {
public:
    std::unique_ptr<tvtShape> clone() const override;

protected:
    bool refusesNew(const tvtPoint& point) const override;

private:
    // A member's tag and the cell of its coordinate, one unit of the third decimal wide: the equality of
    // coordinates is a window of that unit, so an equal point lies in the same cell or next to it.
    struct Cell {
        std::int32_t tag;
        std::int64_t x;
        std::int64_t y;
        bool operator==(const Cell& other) const { return tag == other.tag && x == other.x && y == other.y; }
    };
    struct CellHash {
        std::size_t operator()(const Cell& c) const;
    };
    static Cell cellOf(const tvtPoint& point);
    // Brings the index up to the member list.
    void catchUp() const;

    mutable std::unordered_map<Cell, std::vector<std::uint32_t>, CellHash> byCell_;
    mutable IndexState indexed_;
};

class tvcPolyline : public tvcCollection<tvtPolyline, tvTypeLineStringCollection> {
public:
    std::unique_ptr<tvtShape> clone() const override;
};

// Refuses a ring whose area overlaps a member's.
class tvcRing : public tvcCollection<tvtRing, tvTypeRingSet> {
public:
    std::unique_ptr<tvtShape> clone() const override;

protected:
    bool refusesNew(const tvtRing& ring) const override;

private:
    // Brings the index up to the member list.
    void catchUp() const;

    // The members' boxes: only a member whose box meets the new ring's can overlap it.
    mutable tvBoxIndex boxes_;
    mutable IndexState indexed_;
};

// Adding an empty polygon tells "error" to the engine's log (tvConsoleLine); a replacement must not
// overlap the other members.
class tvcPolygon : public tvcCollection<tvtPolygon, tvTypePolygonCollection> {
public:
    std::unique_ptr<tvtShape> clone() const override;

protected:
    void reportEmptyRefused() const override;
    bool mayReplace(std::uint32_t n, const tvtPolygon& polygon) const override;
};
