#pragma once
// The numbers of the SICAD plug-in's messages in the engine log (texts in the engine's message file
// sicad.msg) and the statuses its objects answer.

enum : int {
    sicadMsgBanner = 709301,            // banner text
    sicadMsgComplexHandling = 709302,   // "1" or "0"
    sicadMsgStrokeArcs = 709303,        // "1" or "0"
    sicadMsgArcDeviation = 709304,      // deviation
    sicadMsgSparFormat = 709305,        // writer note 5: the SPAR format value
    sicadMsgOpened = 709307,            // dataset name, line feed
    sicadMsgClosed = 709308,            // line feed
    sicadMsgArcsNotStroked = 709309,    // framed by two sicadMsgFrame
    sicadMsgSchemaFeature = 709310,     // type name, attribute count
    sicadMsgCannotOpen = 709320,        // dataset name
    sicadMsgCannotClose = 709321,       // dataset name
    sicadMsgOutputName = 709326,        // writer note 26: output file name
    sicadMsgVolumeClosed = 709327,      // volume name
    sicadMsgVolumeOpened = 709328,      // volume name
    sicadMsgNextVolume = 709329,        // volume name
    sicadMsgVolumeIndexed = 709330,     // volume name, record count
    sicadMsgReadError = 709331,         // volume name, line number, status code
    sicadMsgLineSkipped = 709332,       // volume name, line number
    sicadMsgSetIndexed = 709333,        // volume count, total record count
    sicadMsgFrame = 709397,
    sicadSchemaFailed = 709398,         // readSchema's status when the schema pass failed
    sicadDefinitionRefused = 709399,    // writer open's status when a definition line was refused
    sicadWriterBase = 709300,           // writer notes: base + note
    sicadWriterFreeText = 100,          // free-text writer messages: base + this
};

// Writer notes (logged as sicadWriterBase + note).
enum : int {
    sicadNoteSparFormat = 5,
    sicadNoteOutputName = 26,
    sicadNoteCannotCreate = 27,        // output file name, system error text
    sicadNoteWriteFailed = 28,         // output file name, system error text
    sicadNoteNoDataset = 29,           // the keyword + "_DATASET" setting
    sicadNoteBadEtyp = 101,            // "sicad_etyp", type
    sicadNoteBadAttribute = 102,       // attribute name, type
    sicadNoteNoKind = 103,             // type
    sicadNoteKindMismatch = 104,       // type, kind reference suffix
    sicadNoteBadKindReference = 105,   // word 3, word 2, type, expected reference
    sicadNoteGeometryDropped = 106,    // feature type, geometry kind
    sicadNoteDefinitionCount = 110,    // number of definition lines
};
