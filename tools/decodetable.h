#pragma once

#include "roundtrip.h"
#include "signaltable.h"

#include <QByteArray>
#include <QList>
#include <QString>

// `irtool decode`: what learning each signal of a table on a key would
// store, one line per row, so scripts can set it beside other readings of
// the same captures. The lines are a contract: a header `id<TAB>what`, then
// `ID<TAB>WHAT` per row, in the table's order.
namespace decodetable {

inline constexpr char kHeader[] = "id\twhat";

// The IDs of the rows: a table's own ids; for an .ir file each signal's
// name, or, where the file holds that name more than once, the signal's
// number among the rows (from 1), which is also its place in `irtool
// roundtrip --emitted`. A tab in a name becomes a space, to keep the columns.
QList<QByteArray> rowIds(const SignalTable &table);

// What key RoundTrip::kKeyCode holds once the row is learned, as `irtool
// remote keys` prints a key ("nec:0x04:0x08", "raw:N"); "-" when nothing
// could be learned. Rows learned in the table's order on one RoundTrip meet
// the receiver jitter `irtool roundtrip` gives them.
QString what(RoundTrip &trip, const SignalRow &row);

} // namespace decodetable
