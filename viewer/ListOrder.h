#pragma once
// The order of the viewer's sorted lists: without regard to case, an entry that ties with others
// going after them (the order the entries came in).

#include <QListWidget>
#include <QString>
#include <QStringList>

// Where the entry goes in the sorted entries.
qsizetype SortedPosition(const QStringList& entries, const QString& entry);
// Adds the entry to the sorted list; answers its row.
int AddSorted(QListWidget& list, const QString& entry);
QStringList Entries(const QListWidget& list);
