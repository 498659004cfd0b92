#include "tvcComplex.h"

tvcComplex::tvcComplex()
{
    type_ = tvTypeGeometryCollection;
}

tvcComplex::tvcComplex(const tvcComplex& other) : tvtShape(other)
{
    for (const auto& m : other.members_)
        members_.push_back(m->clone());
}

tvcComplex& tvcComplex::assign(const tvcComplex& other)
{
    if (this == &other)
        return *this;
    tvtShape::assign(other);
    members_.clear();
    for (const auto& m : other.members_)
        members_.push_back(m->clone());
    return *this;
}

void tvcComplex::clear()
{
    members_.clear();
    empty_ = true;
}

std::unique_ptr<tvtShape> tvcComplex::clone() const
{
    return std::make_unique<tvcComplex>(*this);
}

bool tvcComplex::isEqual(const tvtShape& other) const
{
    const auto* complex = dynamic_cast<const tvcComplex*>(&other);
    if (complex == nullptr || other.type() != tvTypeGeometryCollection || !tvtShape::isEqual(other) ||
        complex->members_.size() != members_.size())
        return false;
    for (std::size_t i = 0; i < members_.size(); ++i)
        if (!members_[i]->isEqual(*complex->members_[i]))
            return false;
    return true;
}

bool tvcComplex::add(const tvtShape& shape)
{
    std::unique_ptr<tvtShape> copy = shape.clone();
    if (!copy)
        return false;
    if (!shape.isValid()) {
        if (!acceptInvalid_) {
            lastMessage_ = tvCodeUncleanGeometry;
            return false; // the copy goes with the pointer
        }
        valid_ = false;
    }
    spanMemberBox(shape.boundingBox(), members_.empty());
    empty_ = false;
    members_.push_back(std::move(copy));
    return true;
}

bool tvcComplex::remove(const tvtShape& shape)
{
    for (auto m = members_.begin(); m != members_.end(); ++m) {
        if (**m == shape) {
            members_.erase(m);
            afterRemoval();
            return true;
        }
    }
    return false;
}

bool tvcComplex::removeAt(std::uint32_t n)
{
    if (n >= members_.size())
        return false;
    members_.erase(members_.begin() + n);
    afterRemoval();
    return true;
}

bool tvcComplex::replace(std::uint32_t n, const tvtShape& shape)
{
    if (n >= members_.size())
        return false;
    // Cloned before the old member goes, since shape may be that member.
    std::unique_ptr<tvtShape> copy = shape.clone();
    if (!copy)
        return false;
    members_[n] = std::move(copy);
    update();
    return true;
}

const tvtShape& tvcComplex::member(std::uint32_t n) const
{
    if (n < members_.size())
        return *members_[n];
    static tvtShape emptyShape;
    emptyShape.setEmpty(true);
    return emptyShape;
}

void tvcComplex::update()
{
    for (std::size_t i = 0; i < members_.size(); ++i)
        spanMemberBox(members_[i]->boundingBox(), i == 0);
}

void tvcComplex::afterRemoval()
{
    if (members_.empty())
        empty_ = true;
    else
        update();
}
