#pragma once
// What the integer and the double column share: a value of fixed width bound in place, its indicator
// the width or -1 for NULL, moved to and from the feature attribute of the column's name. A NULL
// value reaches the feature as an empty text.

#include <vector>

#include "tvdColumn.h"
#include "tvfOBR.h"
#include "tvuFeature.h"

template <typename Value>
class tvdColumnNumber : public tvdColumn
{
public:
    static constexpr db2cli::SQLLEN width = sizeof(Value);

    using tvdColumn::tvdColumn;

    // A bind answered with a warning fails without a message of its own: the table reports it.
    bool bindParameter(db2cli::SQLHSTMT statement, db2cli::SQLUSMALLINT number) override
    {
        indicator = width;
        return answer(db2cli::SQLBindParameter(statement, number, db2cli::SQL_PARAM_INPUT,
                                               static_cast<db2cli::SQLSMALLINT>(cType),
                                               static_cast<db2cli::SQLSMALLINT>(sqlType),
                                               static_cast<db2cli::SQLULEN>(length > 0 ? length : 0),
                                               static_cast<db2cli::SQLSMALLINT>(scale), &value, 0, &indicator),
                      statement);
    }

    bool bindColumn(db2cli::SQLHSTMT statement, db2cli::SQLUSMALLINT number) override
    {
        return answer(db2cli::SQLBindCol(statement, number, static_cast<db2cli::SQLSMALLINT>(cType), &value, 0,
                                         &indicator),
                      statement);
    }

    // A missing attribute, or an empty text (a NULL read from a database), is NULL; a text that is no
    // number is the feature's own type fault (150), never a NULL.
    bool fromFeature(tvuFeature& feature) override
    {
        Value read{};
        if (feature.getAttribute(attributeName.c_str(), read))
            return setValue(&read);
        tvtString text;
        if (feature.getAttribute(attributeName.c_str(), text) && text.trimLeft().trimRight().length() > 0) {
            message.setError(tvCodeTypeMismatch);
            return false;
        }
        feature.message().clear();
        return setValue(static_cast<const void*>(nullptr));
    }

    bool setValue(const void* given) override
    {
        if (!directValues) {
            if (given == nullptr) {
                message.setError(tvCodeInvalidPointer);
                return false;
            }
            collected.push_back(*static_cast<const Value*>(given));
            return true;
        }
        if (given == nullptr)
            return storeNull();
        value = *static_cast<const Value*>(given);
        indicator = width;
        return true;
    }

    bool toFeature(tvuFeature& feature) override
    {
        if (isNull())
            feature.setAttribute(attributeName.c_str(), tvtString(""));
        else
            feature.setAttribute(attributeName.c_str(), value);
        return true;
    }

    bool getValue(void* out) override
    {
        if (out == nullptr) {
            message.setError(tvCodeInvalidPointer);
            return false;
        }
        *static_cast<Value*>(out) = value;
        return true;
    }

    bool takeCollectedValue() override
    {
        if (collected.empty())
            return false;
        value = collected.back();
        indicator = width;
        return true;
    }

    void dropCollectedValue() override
    {
        if (!collected.empty())
            collected.pop_back();
    }

    const void* valueData() const override { return &value; }

    Value value{};

protected:
    bool answer(db2cli::SQLRETURN result, db2cli::SQLHSTMT statement)
    {
        if (result == db2cli::SQL_SUCCESS)
            return true;
        if (result == db2cli::SQL_SUCCESS_WITH_INFO)
            return false;
        return failWithDiagnostics(200, statement);
    }

    // The catalog type that a text column of sufficient length would be, switching sqlType to it.
    bool adoptTextType(const tvtString& name, std::int32_t catalogLength)
    {
        if (catalogLength < length)
            return false;
        const std::string catalogName(name.c_str());
        if (catalogName == "CHARACTER")
            sqlType = db2cli::SQL_CHAR;
        else if (catalogName == "VARCHAR")
            sqlType = db2cli::SQL_VARCHAR;
        else if (catalogName == "LONG VARCHAR")
            sqlType = db2cli::SQL_LONGVARCHAR;
        else
            return false;
        return true;
    }

private:
    std::vector<Value> collected;
};
