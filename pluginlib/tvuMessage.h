#pragma once
// The library's error and notice state: library objects record their last condition here instead of
// throwing. A message may hand everything it is told to a delegate (not owned, must outlive it), so that
// many objects report into one owner's message; a delegate chain never contains a cycle.
//
// Library codes 50 to 303 have fixed texts (text()); codes below 50 belong to the plug-in.

#include "tvtString.h"

#include <string>
#include <vector>

class tvuFeature;

class tvuMessage
{
public:
    static constexpr int maxArguments = 5;

    enum Severity { severityNone = 0, severityNote = 1, severityError = 4, severitySevere = 6 };

    tvuMessage() = default;
    tvuMessage(const tvuMessage& other) = default;
    // Copies every field; the delegate only where that keeps every chain free of cycles.
    tvuMessage& operator=(const tvuMessage& other);

    // Called after every setter has stored its values; a subclass that logs messages overrides it.
    virtual void report();
    // Hands the feature to the delegate; nothing without one.
    virtual void logFeature(tvuFeature& feature);
    virtual ~tvuMessage() = default;

    // Each setter acts on the delegate when there is one; C-string arguments end at the first null.
    void setNote(int code, const char* a1 = nullptr, const char* a2 = nullptr, const char* a3 = nullptr,
                 const char* a4 = nullptr, const char* a5 = nullptr);
    void setNote(int code, const std::vector<tvtString>& arguments);
    void setNote(int code, const tvtString& freeText);
    void setError(int code, const char* a1 = nullptr, const char* a2 = nullptr, const char* a3 = nullptr,
                  const char* a4 = nullptr, const char* a5 = nullptr);
    void setError(int code, const std::vector<tvtString>& arguments);
    void setError(int code, const tvtString& freeText);
    void setSevere(int code, const char* a1 = nullptr, const char* a2 = nullptr, const char* a3 = nullptr,
                   const char* a4 = nullptr, const char* a5 = nullptr);
    void setSevere(int code, const std::vector<tvtString>& arguments);
    void setSevere(int code, const tvtString& freeText);

    // Replaces the arguments (at the end of the chain), stopping at the first null pointer.
    void setArguments(const char* a1 = nullptr, const char* a2 = nullptr, const char* a3 = nullptr,
                      const char* a4 = nullptr, const char* a5 = nullptr);

    // The state at the end of the delegate chain.
    int code() const { return chainEnd().code_; }
    int severity() const { return chainEnd().severity_; }
    tvtString text() const;
    void clear();

    // This message's own state, as report() in a subclass sees it.
    bool isFreeText() const { return freeText_; }
    const std::vector<tvtString>& arguments() const { return arguments_; }
    tvuMessage* delegate() const { return delegate_; }

    // Delegates to other's delegate when it has one, else to other; returns the new delegate, or null
    // (and changes nothing) when that delegate's chain leads back to this message.
    tvuMessage* delegateTo(tvuMessage& other);
    // Makes this message other's delegate; returns &other, or null (and changes nothing) when this
    // message's chain leads back to other.
    tvuMessage* attach(tvuMessage& other);
    // Takes what other shows at the end of its chain: code, severity, arguments, free-text flag.
    void assign(const tvuMessage& other);

private:
    const tvuMessage& chainEnd() const;
    tvuMessage& chainEnd();
    bool chainContains(const tvuMessage& message) const;
    void record(int code, int severity, bool freeText, std::vector<tvtString> arguments);

    int code_ = 0;
    bool freeText_ = false;
    int severity_ = severityNone;
    std::vector<tvtString> arguments_;
    tvuMessage* delegate_ = nullptr;
};

// The lines of a plug-in's banner as the log shows them, one log line each: its text without the frame
// of asterisks drawn around it (a line of the frame alone, or empty, is left out; a framed line loses
// its frame and the blanks inside it). A log line never holds a line break.
std::vector<std::string> tvBannerLines(const std::string& banner);
