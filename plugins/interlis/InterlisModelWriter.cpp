// The model's output: each feature as one transfer object while the translation runs, and at close
// the model file (for a generated model) and the transfer file with its head, its tables and its tail.
#include <cstdio>
#include <string>
#include <vector>

#include "CheckedFile.h"
#include "InterlisModel.h"
#include "tvFiles.h"
#include "tvStagedFile.h"
#include "tvuFeature.h"

namespace {

// Turns translated features into an INTERLIS 1 transfer and, unless the model was read from a
// file, a model to go with it. writeFeature finds the table of each feature and hands the values
// to output_, which also supplies the tables at close. writeTransfer runs after the last feature:
// it finishes output_, then writes the model and after it the transfer. That order matters,
// because writing the model settles the blank and undefined characters in output_. Names and
// structure come from dictionary_, walked from the model to its topics, tables and attributes.
constexpr const char* kLineEnd = "\r\n";
constexpr int kCannotWrite = 702100;
constexpr int kNoElement = 702104;
constexpr int kNoFreeBlank = 702123;
constexpr int kNoFreeUndefined = 702147;

std::string blanks(std::size_t n)
{
    return std::string(n, ' ');
}

// A character of the CODE section: DEFAULT for the default one, else its code.
std::string codeSetting(char c, char defaultCharacter)
{
    // The default is spelled as a keyword; another character such as '#' becomes 0x23.
    if (c == defaultCharacter)
        return "DEFAULT";
    char code[8];
    // Without the cast a character above 0x7F could be negative and print as eight hex digits, cut
    // short by the buffer.
    std::snprintf(code, sizeof code, "0x%02X", static_cast<unsigned char>(c));
    return code;
}

} // namespace

bool InterlisModel::writeFeature(tvuFeature& feature)
{
    // the buffers outlive the feature: no feature needs texts of its own
    tvtString& type = writeType_;
    tvtString& topic = writeTopic_;
    tvtString& table = writeTable_;
    type = "";
    feature.getFeatureType(type);
    // A type met before is answered from output_, with its topic and table. Only a new type is
    // split by tableOfType and looked up under topic, underscore and table.
    const InterlisElement* element = output_.knownTable(type, topic, table);
    if (element == nullptr) {
        table = "";
        tableOfType(type, topic, table);
        element = dictionary_->elementByName((topic + "_" + table).c_str());
        // the reader's look-up features repeat an enumeration the model holds: nothing to write
        if (element == nullptr && modelFromFile() && isLookupTable(topic, table))
            return true;
        if (element == nullptr) {
            logMessage(702047, {table.c_str(), topic.c_str(), "\n"});
            return false;
        }
        // Reached only with an element found, so a type without a table is looked up, and
        // reported, again for each of its features.
        output_.rememberTable(type, *element, topic, table);
    }
    return output_.writeObject(feature, type, *element, topic, table);
}

// --- the model file --------------------------------------------------------------------------------

void InterlisModel::writeAttributeDefinition(std::string& text, const InterlisElement& attribute)
{
    // The four leading blanks plus the name, which is where the colon stands. Continuation lines
    // are indented from here: for the name "Pos" it is 7, and the type begins after 9 characters.
    const std::size_t indent = 4 + attribute.name().length();
    const InterlisAttribute& type = attribute.base();
    // Each value travels with the range it came from, because writeNumber needs that range as well
    // as the attribute. The values are written in the order listed.
    const auto numbers = [&](std::initializer_list<std::pair<double, const InterlisRange*>> values) {
        for (const auto& [value, range] : values)
            output_.writeNumber(text, value, attribute, *range);
    };
    const InterlisRange& x = type.range1();
    const InterlisRange& y = type.range2();
    const InterlisRange& z = type.range3();
    // Heights only where the coordinates have them.
    const bool flat = attribute.kind() == KIND_COORD2 || (attribute.kind() != KIND_COORD3 && attribute.vertexKind() == KIND_COORD2);
    const auto minima = [&] {
        numbers({{x.minimum, &x}, {y.minimum, &y}});
        if (!flat)
            numbers({{z.minimum, &z}});
    };
    const auto maxima = [&] {
        numbers({{x.maximum, &x}, {y.maximum, &y}});
        if (!flat)
            numbers({{z.maximum, &z}});
    };
    // The vertex domain goes on a line of its own under the type, with the minima first and the
    // maxima on the line below.
    const auto vertices = [&](std::size_t maximaIndent) {
        text += kLineEnd + blanks(indent + 2) + (flat ? "VERTEX COORD2 " : "VERTEX COORD3 ");
        minima();
        text += kLineEnd + blanks(maximaIndent);
        maxima();
    };

    text += "    ";
    text += attribute.name().c_str();
    text += ": ";
    if (attribute.optional())
        text += "OPTIONAL ";
    switch (attribute.kind()) {
    case KIND_I16:
    case KIND_I32:
    case KIND_DIM1:
    case KIND_DIM2:
        text += attribute.kind() == KIND_DIM2 ? "DIM2 " : "DIM1 ";
        // A dimension has a single axis, so both limits come from the first range. Integer kinds
        // are declared the same way, as DIM1.
        numbers({{x.minimum, &x}, {x.maximum, &x}});
        break;
    case KIND_COORD2:
        text += "COORD2 ";
        // Both minima come before both maxima, not the limits axis by axis: x from 0 to 10 and y
        // from 5 to 20 go out in the order 0, 5, 10, 20.
        numbers({{x.minimum, &x}, {y.minimum, &y}, {x.maximum, &x}, {y.maximum, &y}});
        break;
    case KIND_COORD3:
        text += "COORD3 ";
        minima();
        // Nine more than the indent puts the maxima under the minima: two for the colon and blank,
        // seven for "COORD3 ".
        text += kLineEnd + blanks(indent + 9);
        maxima();
        break;
    case KIND_TEXT:
        // For a text the first range's digits hold its length, so 30 gives TEXT*30.
        text += "TEXT*" + std::to_string(x.digits);
        break;
    case KIND_DATE:
        text += "DATE";
        break;
    case KIND_LINE_STRAIGHTS:
    case KIND_LINE_ARCS:
    case KIND_LINE_OTHER:
        text += attribute.kind() == KIND_LINE_STRAIGHTS ? "POLYLINE WITH (STRAIGHTS)"
                : attribute.kind() == KIND_LINE_ARCS    ? "POLYLINE WITH (ARCS)"
                                                        : "POLYLINE WITH (STRAIGHTS, ARCS)";
        vertices(indent + 17);
        break;
    case KIND_SURFACE_STRAIGHTS:
    case KIND_SURFACE_ARCS:
        text += attribute.kind() == KIND_SURFACE_STRAIGHTS ? "SURFACE WITH (STRAIGHTS)" : "SURFACE WITH (STRAIGHTS, ARCS)";
        vertices(indent + 16);
        break;
    case KIND_AREA_STRAIGHTS:
        text += std::string("AREA WITH (STRAIGHTS, ARCS)") + kLineEnd + blanks(indent + 2) + "VERTEX LKcoord ";
        break;
    default:
        break;
    }
    text += ";";
    text += kLineEnd;
}

bool InterlisModel::writeTableDefinition(std::string& text, const InterlisElement& table)
{
    text += "  TABLE " + std::string(table.name().c_str()) + " =" + kLineEnd;
    // The order of the children is kept, since a transfer object gives its values by position and
    // not by name.
    for (const std::int32_t id : table.childIds()) {
        const InterlisElement* attribute = dictionary_->element(id);
        // An id the dictionary does not know ends the whole model. The text is then half built,
        // and the callers pass the failure up without writing it.
        if (attribute == nullptr)
            return false;
        writeAttributeDefinition(text, *attribute);
    }
    text += std::string("  NO IDENT") + kLineEnd;
    text += "  END " + std::string(table.name().c_str()) + ";" + kLineEnd + kLineEnd;
    return true;
}

bool InterlisModel::writeTopicDefinition(std::string& text, const InterlisElement& topic)
{
    text += "TOPIC " + std::string(topic.name().c_str()) + " =" + kLineEnd + kLineEnd;
    for (const std::int32_t id : topic.childIds()) {
        const InterlisElement* child = dictionary_->element(id);
        if (child == nullptr)
            return false;
        // Children of a topic that are not tables are passed over and leave no trace in the model.
        if (child->kind() == KIND_TABLE && !writeTableDefinition(text, *child))
            return false;
    }
    text += "END " + std::string(topic.name().c_str()) + "." + kLineEnd + kLineEnd;
    return true;
}

// The generated model's blank character: the default unless a text written holds it.
std::string InterlisModel::blankText()
{
    // A null character means that none was free. The default is then set in output_ too, so that
    // it agrees with what the CODE section declares.
    char blank = output_.chooseBlankCharacter();
    if (blank == '\0') {
        logMessage(kNoFreeBlank, {"\n"});
        output_.setBlankCharacter(blank = '_');
    }
    return codeSetting(blank, '_');
}

// The generated model's undefined character: the default unless a text written is it.
std::string InterlisModel::undefinedText()
{
    char undefined = output_.chooseUndefinedCharacter();
    if (undefined == '\0') {
        logMessage(kNoFreeUndefined, {"\n"});
        output_.setUndefinedCharacter(undefined = '@');
    }
    return codeSetting(undefined, '@');
}

// The model is gathered in one string and written by a single call at the end, so a missing
// element leaves nothing written to the file.
bool InterlisModel::writeModelFile(CheckedFile& out)
{
    const InterlisElement* transfer = dictionary_->element(transferId_);
    if (transfer == nullptr) {
        logMessage(kNoElement, {"TRANSFER", "\n"});
        return false;
    }
    std::string text = std::string(kGeneratedModelLine) + kLineEnd;
    text += "TRANSFER " + std::string(transfer->name().c_str()) + ";" + kLineEnd + kLineEnd;
    const InterlisElement* model = dictionary_->element(modelId_);
    if (model == nullptr) {
        logMessage(kNoElement, {"MODEL", "\n"});
        return false;
    }
    text += "MODEL " + std::string(model->name().c_str()) + kLineEnd + kLineEnd;
    for (const std::int32_t id : model->childIds()) {
        const InterlisElement* child = dictionary_->element(id);
        if (child == nullptr)
            return false;
        if (child->kind() == KIND_TOPIC && !writeTopicDefinition(text, *child))
            return false;
    }
    text += "END " + std::string(model->name().c_str()) + "." + kLineEnd + kLineEnd;
    text += std::string("FORMAT FREE;") + kLineEnd + kLineEnd;
    text += std::string("CODE") + kLineEnd;
    // Kept in a variable because the operands of the long sum below have no fixed order of
    // evaluation. This way the blank is settled, and any message about it logged, before the
    // undefined character.
    const std::string blank = blankText();
    text += "  BLANK = " + blank + ", UNDEFINED = " + undefinedText() + ", CONTINUE = DEFAULT;" + kLineEnd;
    text += std::string("  TID = ANY;") + kLineEnd + kLineEnd;
    text += std::string("END.") + kLineEnd;
    return out.write(text);
}

// --- the transfer file -----------------------------------------------------------------------------

bool InterlisModel::writeTransferBody(CheckedFile& out)
{
    // the transfer that holds the model: a model read from a file keeps its own transfer's name
    const InterlisElement* model = dictionary_->element(modelId_);
    const InterlisElement* transfer = dictionary_->element(dictionary_->parentOf(modelId_));
    if (transfer == nullptr || model == nullptr) {
        logMessage(kNoElement, {transfer == nullptr ? "TRANSFER" : "MODEL", "\n"});
        return false;
    }
    // The line of four slashes ends the free comment that SCNT opens.
    std::string head = std::string("SCNT") + kLineEnd + "Transfer-file generated by VKX" + kLineEnd + "////" + kLineEnd;
    head += "MTID " + std::string(transfer->name().c_str()) + kLineEnd;
    head += "MODL " + std::string(model->name().c_str()) + kLineEnd;
    if (!out.write(head))
        return false;
    // Topics and tables follow the order of the model. Unlike the model text, this goes out piece
    // by piece, so a failure further down can leave a part already written.
    for (const std::int32_t topicId : model->childIds()) {
        const InterlisElement* topic = dictionary_->element(topicId);
        if (topic == nullptr)
            return false;
        if (topic->kind() != KIND_TOPIC)
            continue;
        if (!out.write("TOPI " + std::string(topic->name().c_str()) + kLineEnd))
            return false;
        for (const std::int32_t tableId : topic->childIds()) {
            const InterlisElement* table = dictionary_->element(tableId);
            if (table == nullptr)
                return false;
            // The objects come from output_, looked up by the names of topic and table. A table is
            // passed on whether or not a feature was written to it.
            if (table->kind() == KIND_TABLE && !output_.writeTable(out, topic->name(), table->name()))
                return false;
        }
        if (!out.write(std::string("ETOP") + kLineEnd))
            return false;
    }
    return out.write(std::string("EMOD") + kLineEnd + "ENDE" + kLineEnd);
}

bool InterlisModel::writeTransfer(tvStagedFiles& staged)
{
    // Creates the staged file, opens it, runs the body and closes it. The close belongs to the
    // condition, so an error that shows only then still counts as a failure.
    const auto write = [&](const std::string& path, const auto& body) {
        tvStagedFile* file = staged.create(path);
        if (file == nullptr) {
            logMessage(kCannotWrite, {staged.error().c_str(), "\n"}, VKX_LOG_FATAL);
            return false;
        }
        CheckedFile out;
        if (out.open(*file) && body(out) && out.close())
            return true;
        // Only an error of the file itself is logged here. A body that stops for another reason,
        // such as an element not found, just returns false.
        if (out.failed())
            logMessage(kCannotWrite, {out.error().c_str(), "\n"}, VKX_LOG_FATAL);
        return false;
    };
    // Comes before either file is created, so if it fails no file is staged here.
    if (!output_.finish())
        return false;
    // If the model cannot be written the transfer is not attempted, as it would have no model to
    // be read with.
    if (!modelFromFile() && !write(modelPath_.c_str(), [this](CheckedFile& out) { return writeModelFile(out); }))
        return false;
    return write(transferPath_.c_str(), [this](CheckedFile& out) { return writeTransferBody(out); });
}
