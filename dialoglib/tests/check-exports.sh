#!/bin/sh
# Passes when the library's dynamic symbol table makes exactly the ten dialog exports visible.
expected="VKXFORMS_AboutDialog VKXFORMS_DestDialog VKXFORMS_DestDialogResults VKXFORMS_GenerateDialog VKXFORMS_GenerateDialogSourceDataset VKXFORMS_GuessFormat VKXFORMS_Initialize VKXFORMS_Shutdown VKXFORMS_SourceDialog VKXFORMS_SourceDialogResults"
actual=$(nm -D --defined-only --extern-only "$1" | awk '{print $3}' | LC_ALL=C sort | tr '\n' ' ' | sed 's/ $//')
[ "$actual" = "$expected" ] && exit 0
echo "visible: $actual"
exit 1
