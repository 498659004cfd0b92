/*
 * Puts together one multi-line text for the log, the same for both directions up to its last line,
 * which the writer flag chooses.
 */
#include "InterlisBanner.h"

std::string interlisBanner(bool writer)
{
    // The leading line breaks set the framed title apart from whatever text stands before it.
    std::string text = "\n\n";
    text += "***********************************\n";
    text += "***** VKX-INTERLIS Translator *****\n";
    text += "***********************************\n";
    text += "\n";
    text += "Version 1.0 build 62\n";
    text += "\n";
    text += "VKX translation suite, INTERLIS plug-in\n";
    text += "Distributor:\n";
    text += "The VKX project, distributed with the VKX translation engine\n";
    text += "Reads and writes INTERLIS transfer files (.itf) with their models (.ili).\n";
    text += "Check translated data before you rely on it.\n";
    text += writer ? "Support: questions on the INTERLIS writer go to the VKX project.\n"
                   : "Support: questions on the INTERLIS reader go to the VKX project.\n";
    return text;
}
