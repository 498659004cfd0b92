#pragma once
// The ten exports of libvkxforms.so: the translator's source, destination, generate and About
// dialogs for another program. Strings are NUL-terminated UTF-8; the caller owns every buffer.
// A results call copies at most as many bytes as the dialog's last non-zero return promised
// (that value minus one, then the terminator).

#include <cstdint>

extern "C" {
int32_t VKXFORMS_Shutdown();
int32_t VKXFORMS_GenerateDialogSourceDataset(const char* Dataset);
int32_t VKXFORMS_GenerateDialog(char* MappingFile);
int32_t VKXFORMS_AboutDialog(const char* ProgramName);
int32_t VKXFORMS_Initialize();
int32_t VKXFORMS_DestDialogResults(char* Format, char* Keyword, char* Dataset, char* CoordSys, char* PlainPairs,
                                   char* PrefixedPairs);
int32_t VKXFORMS_DestDialog(const char* Format, const char* Dataset);
int32_t VKXFORMS_SourceDialogResults(char* Format, char* Keyword, char* Dataset, char* CoordSys, char* PlainPairs,
                                     char* PrefixedPairs, char* Identifiers);
int32_t VKXFORMS_GuessFormat(const char* FileName, char* Out);
int32_t VKXFORMS_SourceDialog(const char* Format, const char* Dataset);
}
