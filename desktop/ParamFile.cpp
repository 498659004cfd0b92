/*
 * Turns the settings of a run into the text the engine reads, and keeps secrets on a path of their
 * own. The functions that build text check nothing, so a caller has to ask the matching refusal
 * function first and stop if it returns a message. Both refusal functions rest on
 * SettingValueRefusal. The text functions and SecretMacroInput share IsSecretMacro, so a pair held
 * back from a file is one that the standard input carries.
 */
#include "ParamFile.h"

#include "RunFiles.h"

#include <QRegularExpression>

#include <vector>

namespace {

const QString lineEnd = QStringLiteral("\r\n");

const QString parameterFile = QStringLiteral("the parameter file");
const QString generationRequest = QStringLiteral("the mapping-file generation request");

QString refusal(const QString& setting, const QString& value)
{
    return SettingValueRefusal(setting, value, false, parameterFile);
}

QString quoted(QString value)
{
    FixTrailingBackslash(value);
    return "\"" + value + "\"";
}

// Splits at line breaks too, so the name shown in a refusal does not itself hold the break being
// refused.
QString firstWord(const QString& line)
{
    return line.section(QRegularExpression("[ \\t\\r\\n]"), 0, 0);
}

} // namespace

// PWD counts only as an ending with its underscore: DB_PWD is secret, PWD_HINT is not.
bool IsSecretMacro(const QString& Name)
{
    return Name.contains("PASSWORD", Qt::CaseInsensitive) || Name.contains("PASSWD", Qt::CaseInsensitive) ||
           Name.endsWith("_PWD", Qt::CaseInsensitive);
}

QByteArray SecretMacroInput(const vcl::TStringList& Pairs)
{
    QString input;
    // The bound i + 1 skips an unpaired last item: five items give the pairs at 0 and 2.
    for (int i = 0; i + 1 < Pairs.Count(); i += 2)
        if (IsSecretMacro(Pairs[i]))
            input += "MACRO " + Pairs[i] + " " + Pairs[i + 1] + lineEnd;
    return input.toUtf8();
}

// Input only decides whether the option is added. Its bytes stay off the command line, and the
// caller has to pass them to the engine itself.
void AddMacroInputOption(TCommandLine& CommandLine, const QByteArray& Input)
{
    if (!Input.isEmpty())
        CommandLine << "MACROS_STANDARDIN"
                    << "YES";
}

QString ParameterFileText(const TParameterFile& File)
{
    QString text;
    const auto& macros = File.Macros;
    for (int i = 0; i + 1 < macros.Count(); i += 2)
        text += IsSecretMacro(macros[i]) ? "# MACRO " + macros[i] + ": on standard input" + lineEnd
                                         : "MACRO " + macros[i] + " " + macros[i + 1] + lineEnd;
    text += "INCLUDE " + File.MappingFile + lineEnd;
    for (const QString& line : File.ExtraLines.Items())
        text += line + lineEnd;
    return text;
}

QString ParameterFileRefusal(const TParameterFile& File)
{
    const auto& macros = File.Macros;
    // Even items are names and odd ones values, so macros[i - 1] is read from i = 1 on, after that
    // name has passed. Secret values are checked too, as a break would split their line on
    // standard input just the same. The message names the setting and leaves out the value, which
    // may be a password.
    for (int i = 0; i < macros.Count(); ++i)
        if (QString r = refusal(i % 2 == 0 ? "A macro name" : "The value of " + macros[i - 1], macros[i]);
            !r.isEmpty())
            return r;
    if (QString r = refusal("The mapping file name", File.MappingFile); !r.isEmpty())
        return r;
    for (const QString& line : File.ExtraLines.Items())
        if (QString r = refusal("The translation setting " + firstWord(line), line); !r.isEmpty())
            return r;
    return {};
}

QString WriteParameterFile(const TParameterFile& File)
{
    return WriteTempFile(ParameterFileText(File).toUtf8());
}

QString SettingValueRefusal(const QString& Setting, const QString& Value, bool Quoted, const QString& Where)
{
    const auto refuse = [&](const QString& what) {
        // section(' ', 1) drops the article: "a line break" ends the text as "Remove the line
        // break and try again."
        return Setting + " holds " + what + " and cannot be written to " + Where + ". Remove the " +
               what.section(' ', 1) + " and try again.";
    };
    if (Value.contains('\r') || Value.contains('\n'))
        return refuse("a line break");
    if (Quoted && Value.contains('"'))
        return refuse("a double quote");
    return {};
}

QString GenerationLineText(const TGenerationRequest& Request)
{
    QString line = "Generate " + Request.SourceKeyword + " " + Request.DestFormat + " " +
                   quoted(Request.SourceDataset) + " " + quoted(Request.MappingFile) + " LOG_STANDARDOUT YES";
    const auto& pairs = Request.PrefixedPairs;
    for (int i = 0; i + 1 < pairs.Count(); i += 2)
        if (!IsSecretMacro(pairs[i]))
            line += " --" + pairs[i] + " \"" + pairs[i + 1] + "\"";
    for (const QString& id : Request.Identifiers.Items())
        line += " +ID \"" + id + "\"";
    return line + lineEnd;
}

QByteArray GenerationSecretInput(const TGenerationRequest& Request)
{
    return SecretMacroInput(Request.PrefixedPairs);
}

QString GenerationLineRefusal(const TGenerationRequest& Request)
{
    struct Value {
        QString setting;
        QString text;
        bool quoted;
    };
    // The flags follow GenerationLineText: the keyword and format stand there without quotes, the
    // dataset and file name within them. The order of this list decides which refusal is reported
    // when several values are bad.
    std::vector<Value> values = {{"The source format", Request.SourceKeyword, false},
                                 {"The destination format", Request.DestFormat, false},
                                 {"The source dataset", Request.SourceDataset, true},
                                 {"The mapping file name", Request.MappingFile, true}};
    const auto& pairs = Request.PrefixedPairs;
    // Secret pairs are not left out here, though GenerationLineText skips them.
    for (int i = 0; i + 1 < pairs.Count(); i += 2) {
        values.push_back({"A setting name", pairs[i], true});
        values.push_back({"The value of " + pairs[i], pairs[i + 1], true});
    }
    for (const QString& id : Request.Identifiers.Items())
        values.push_back({"A table or layer name", id, true});
    for (const Value& v : values)
        if (QString r = SettingValueRefusal(v.setting, v.text, v.quoted, generationRequest); !r.isEmpty())
            return r;
    return {};
}
