#pragma once
// The ITF output state of one model: where the writer's table files are, and the characters it writes
// for blanks inside texts and for undefined values. The model points it at its dictionary and hands it
// the characters of its CODE section.

#include "vkxinterfaces.h"

class InterlisDictionary;

class ItfOutput {
public:
    explicit ItfOutput(IVKXLogFile* log = nullptr) : log_(log) {}
    ItfOutput(const ItfOutput&) = delete;
    ItfOutput& operator=(const ItfOutput&) = delete;

    void setDictionary(InterlisDictionary* dictionary) { dictionary_ = dictionary; }
    void setBlankCharacter(char c) { blankCharacter_ = c; }
    void setUndefinedCharacter(char c) { undefinedCharacter_ = c; }
    // Accepted and without effect: the writer never writes continuation records.
    void setContinueCharacter(char) {}

    InterlisDictionary* dictionary() const { return dictionary_; }
    char blankCharacter() const { return blankCharacter_; }
    char undefinedCharacter() const { return undefinedCharacter_; }

private:
    IVKXLogFile* log_ = nullptr;
    InterlisDictionary* dictionary_ = nullptr;
    char blankCharacter_ = '_';
    char undefinedCharacter_ = '@';
};
