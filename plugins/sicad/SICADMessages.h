#pragma once
// The numbers of the SICAD plug-in's messages in the engine log (texts in the engine's message file
// sicad.msg) and the statuses its objects answer.

constexpr int sicadMsgBanner = 709301;            // banner text
constexpr int sicadMsgComplexHandling = 709302;   // "1" or "0"
constexpr int sicadMsgStrokeArcs = 709303;        // "1" or "0"
constexpr int sicadMsgArcDeviation = 709304;      // deviation
constexpr int sicadMsgSparFormat = 709305;        // writer note 5: the SPAR format value
constexpr int sicadMsgOpened = 709307;            // dataset name, line feed
constexpr int sicadMsgClosed = 709308;            // line feed
constexpr int sicadMsgSchemaFeature = 709310;     // type name, attribute count
constexpr int sicadMsgCannotOpen = 709320;        // dataset name
constexpr int sicadMsgCannotClose = 709321;       // dataset name
constexpr int sicadMsgOutputName = 709326;        // writer note 26: output file name
constexpr int sicadMsgVolumeClosed = 709327;      // volume name
constexpr int sicadMsgVolumeOpened = 709328;      // volume name
constexpr int sicadMsgNextVolume = 709329;        // volume name
constexpr int sicadMsgVolumeIndexed = 709330;     // volume name, record count
constexpr int sicadMsgReadError = 709331;         // volume name, line number, status code
constexpr int sicadMsgSetIndexed = 709333;        // volume count, total record count
constexpr int sicadMsgNotSicad = 709334;          // dataset name: no line of the set is a record header
// What the input loses, logged as warnings: the first three per message and element type, each
// ending in a last parameter that says when further ones are only counted; then the counts as
// statistics.
constexpr int sicadMsgLineSkipped = 709332;       // volume, line, its start, the lines skipped with it
constexpr int sicadMsgBadHeader = 709336;         // volume, line, its start: a header without a usable type
constexpr int sicadMsgNotANumber = 709337;        // volume, line, value, attribute name, element
constexpr int sicadMsgNulByte = 709338;           // volume, line, element
constexpr int sicadMsgNoPartner = 709339;         // volume, line, coordinate name, value, element, the other name
constexpr int sicadMsgEndsInsideElement = 709340; // volume, element, its header line, why it is seen cut
constexpr int sicadMsgArcNotDrawn = 709341;       // volume, line, element, radius, sweep, what is read
constexpr int sicadMsgRepeated = 709343;          // volume, line, element, name, value left out, value kept
constexpr int sicadMsgFurtherPair = 709344;       // volume, line, element, the pair left out
constexpr int sicadMsgNoPlaceInLine = 709345;     // volume, line, element, what is left out, its first value
constexpr int sicadMsgArcsStroked = 709346;       // statistics: arcs stroked, the farthest segment's distance
constexpr int sicadMsgVolumeRefused = 709347;     // volume, why it is not taken: the set ends before it
constexpr int sicadMsgEnumAmbiguous = 709348;     // volume, line, element, ENUM, candidates, the one taken

constexpr int sicadMsgWarningsCounted = 709335;   // statistics: message number, count
constexpr int sicadMsgWarningsByType = 709342;    // statistics: message number, element type, count
constexpr int sicadMsgFrame = 709397;
constexpr int sicadSchemaFailed = 709398;         // readSchema's status when the schema pass failed
constexpr int sicadDefinitionRefused = 709399;    // writer open's status when a definition line was refused
constexpr int sicadWriterBase = 709300;           // writer notes: base + note
constexpr int sicadWriterFreeText = 100;          // free-text writer messages: base + this

// Writer notes (logged as sicadWriterBase + note); the writer's open, write and close answer the
// logged number when they fail.
constexpr int sicadNoteSparFormat = 5;
constexpr int sicadNoteOutputName = 26;
constexpr int sicadNoteCannotCreate = 22;        // output file name, system error text
constexpr int sicadNoteWriteFailed = 23;         // output file name, system error text
constexpr int sicadNoteNoDataset = 24;           // the keyword + "_DATASET" setting
constexpr int sicadNoteBadEtyp = 101;            // "sicad_etyp", type
constexpr int sicadNoteBadAttribute = 102;       // attribute name, type
constexpr int sicadNoteNoKind = 103;             // type
constexpr int sicadNoteKindMismatch = 104;       // type, kind reference suffix
constexpr int sicadNoteBadKindReference = 105;   // word 3, word 2, type, expected reference
constexpr int sicadNoteGeometryDropped = 106;    // feature type, geometry kind
constexpr int sicadNoteNotHeld = 107;            // element number, element type, what was left out
constexpr int sicadNoteHeightsLost = 108;        // element number, feature type, "" or that further ones are counted
constexpr int sicadNoteHeightsTotal = 111;       // statistics: features whose heights were left out
constexpr int sicadNoteHeightsByType = 112;      // statistics: feature type, features of it whose heights were left out
constexpr int sicadNoteDefinitionCount = 110;    // number of definition lines
constexpr int sicadNoteLineBreak = 113;          // element number, element type, attribute name
constexpr int sicadNoteNoDefinition = 114;       // feature type, the keyword + "_DEF" setting
constexpr int sicadNoteKindChanged = 115;        // element number, element type, the source's element type
constexpr int sicadNoteVolumeRemoved = 116;      // volume name, the first volume's name
constexpr int sicadNoteVolumeKept = 117;         // volume name, the first volume's name, system error text
constexpr int sicadNoteVolumeNotOurs = 118;      // volume name, the first volume's name, why it cannot go
constexpr int sicadNoteVolumesRemovedTotal = 120; // statistics: further volumes removed
constexpr int sicadNoteShapeUnbuilt = 119;       // element number, feature type, why the shape cannot be built
constexpr int sicadNoteNoGeometry = 121;         // element number, feature type: a geometry without coordinates
constexpr int sicadNoteVerticesMerged = 122;     // element number, feature type, vertices merged, decimals, rings and lines left without area or length
