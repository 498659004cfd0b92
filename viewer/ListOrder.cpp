/*
 * Keeps list widgets in order by finding each new entry's row with a binary search, which needs
 * the entries to be sorted already.
 */
#include "ListOrder.h"

#include <algorithm>

// For b among a, B, c the answer is 2, just past its equal.
qsizetype SortedPosition(const QStringList& entries, const QString& entry)
{
    const auto after = std::upper_bound(entries.begin(), entries.end(), entry, [](const QString& a, const QString& b) {
        return QString::compare(a, b, Qt::CaseInsensitive) < 0;
    });
    return after - entries.begin();
}

QStringList Entries(const QListWidget& list)
{
    QStringList entries;
    for (int i = 0; i < list.count(); ++i)
        entries.append(list.item(i)->text());
    return entries;
}

int AddSorted(QListWidget& list, const QString& entry)
{
    const int row = int(SortedPosition(Entries(list), entry));
    list.insertItem(row, entry);
    return row;
}
