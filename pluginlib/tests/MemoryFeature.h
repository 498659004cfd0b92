/*
 * Stores what is set through the engine's feature interface and gives it back, with the data
 * members public so that a test can fill or inspect them directly. Setters pass through one
 * private store, which keeps the value map and the list of names in step, and the getters look
 * names up through one private find. Lookups answer 1 when they delivered a value and 0 when not,
 * leaving the caller's variables untouched in that case. Coordinates are a plain list reached by
 * index from zero, and the geometry code and dimension are kept beside it without being checked
 * against it.
 */
#pragma once
// A small engine feature held in memory, for tests of the library's feature adapter: typed attributes
// (a number attribute reads as int or double, every attribute reads as text), a geometry code, a
// dimension and a flat coordinate list in which aggregate headers stay.

#include <cstdio>
#include <map>
#include <string>
#include <variant>
#include <vector>

#include "vkxinterfaces.h"

class MemoryFeature : public IVKXFeature {
public:
    struct Coordinate {
        double x = 0.0;
        double y = 0.0;
        double z = 0.0;
    };
    using Value = std::variant<int, double, std::string>;

    ~MemoryFeature() = default;

    int getAttribute(const char* name, double& value) const override
    {
        const Value* v = find(name);
        if (v == nullptr || std::holds_alternative<std::string>(*v))
            return 0;
        value = std::holds_alternative<int>(*v) ? std::get<int>(*v) : std::get<double>(*v);
        return 1;
    }
    // A double loses its fraction toward zero, 2.9 giving 2 and -2.9 giving -2; its whole part
    // must fit an int. Text is not parsed, so even "12" answers 0.
    int getAttribute(const char* name, int& value) const override
    {
        const Value* v = find(name);
        if (v == nullptr || std::holds_alternative<std::string>(*v))
            return 0;
        value = std::holds_alternative<int>(*v) ? std::get<int>(*v) : static_cast<int>(std::get<double>(*v));
        return 1;
    }
    int getAttribute(const char* name, IVKXString& value) const override
    {
        const Value* v = find(name);
        if (v == nullptr)
            return 0;
        value.assign(text(*v).c_str());
        return 1;
    }
    // Appends in the order in which names were first set, and does not clear what the array
    // already holds.
    void getAllAttributeNames(IVKXStringArray& names) const override
    {
        for (const std::string& name : order)
            names.append(name.c_str());
    }
    void setAttribute(const char* name, int value) override { store(name, value); }
    void setAttribute(const char* name, double value) override { store(name, value); }
    // A null text is stored as an empty one, so the attribute exists afterwards.
    void setAttribute(const char* name, const char* value) override { store(name, std::string(value ? value : "")); }
    void setFeatureType(const char* type) override { featureType = type ? type : ""; }
    void getFeatureType(IVKXString& type) const override { type.assign(featureType.c_str()); }
    void setGeometryType(int code) override { geometryType = code; }
    int getGeometryType() const override { return geometryType; }
    int getDimension() const override { return dimension; }
    void setDimension(int d) override { dimension = d; }
    int numCoords() const override { return static_cast<int>(coords.size()); }
    void resetCoords() override { coords.clear(); }
    int getCoordinate(int i, double& x, double& y, double& z) const override
    {
        if (!inRange(i))
            return 0;
        x = coords[i].x;
        y = coords[i].y;
        z = coords[i].z;
        return 1;
    }
    int getCoordinate(int i, double& x, double& y) const override
    {
        if (!inRange(i))
            return 0;
        x = coords[i].x;
        y = coords[i].y;
        return 1;
    }
    // An index out of range gives 0.0, which looks the same as a real zero; getCoordinate tells
    // the two apart.
    double getXCoordinate(int i) const override { return inRange(i) ? coords[i].x : 0.0; }
    double getYCoordinate(int i) const override { return inRange(i) ? coords[i].y : 0.0; }
    double getZCoordinate(int i) const override { return inRange(i) ? coords[i].z : 0.0; }
    // Keeps z whatever the dimension says, and does not change the dimension.
    void addCoordinate(double x, double y, double z) override { coords.push_back({x, y, z}); }
    int arcToLine(double, double, double, double, double, double, double, double) override { return 1; }
    int getCoordSys(IVKXString& name) const override
    {
        name.assign("");
        return 0;
    }
    // Assigning a fresh object returns every member to its initial value, dimension 2 included,
    // and a member added later is covered too.
    void reset() override
    {
        *this = MemoryFeature();
    }
    int boundingBox(double&, double&, double&, double&) const override { return 1; }
    int splitAggregate(IVKXFeatureVector&, int) const override { return 1; }
    int getDonutParts(IVKXFeatureVector&) const override { return 1; }

    bool has(const char* name) const { return find(name) != nullptr; }
    // Throws std::out_of_range for a name that was never set, and needs a name that is not null;
    // ask has first when unsure.
    const Value& attribute(const char* name) const { return attributes.at(name); }
    // Gives 0.0 for a missing or text attribute, because the failed lookup leaves v alone.
    double number(const char* name) const
    {
        double v = 0.0;
        getAttribute(name, v);
        return v;
    }

    std::string featureType;
    int geometryType = 0;
    int dimension = 2;
    std::vector<Coordinate> coords;
    std::map<std::string, Value> attributes;
    // Holds each name once, in order of first setting, which the map cannot tell because it sorts
    // by name. An entry put straight into attributes does not appear here.
    std::vector<std::string> order;

private:
    bool inRange(int i) const { return i >= 0 && i < static_cast<int>(coords.size()); }
    // The pointer leads into the map and is good until that entry is removed or the feature is
    // reset. A null name is looked up as the empty one, just as store files it.
    const Value* find(const char* name) const
    {
        auto it = attributes.find(name ? name : "");
        return it == attributes.end() ? nullptr : &it->second;
    }
    void store(const char* name, Value value)
    {
        const std::string key = name ? name : "";
        // Tested before the assignment below, which would create the entry and hide that the name
        // is new. Setting a, b and then a again leaves the order a, b, with the newer value and
        // its type under a.
        if (attributes.find(key) == attributes.end())
            order.push_back(key);
        attributes[key] = std::move(value);
    }
    static std::string text(const Value& v)
    {
        if (std::holds_alternative<std::string>(v))
            return std::get<std::string>(v);
        char buffer[64];
        if (std::holds_alternative<int>(v))
            std::snprintf(buffer, sizeof buffer, "%d", std::get<int>(v));
        else
            std::snprintf(buffer, sizeof buffer, "%.17g", std::get<double>(v));
        return buffer;
    }
};
