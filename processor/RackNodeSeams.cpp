// Where the rack hands over to the editor feed. Until it arrives these do nothing, and the rack
// keeps its structure, copies and posted layout without them.

#include "processor/RackNode.h"

// Posts the snapshots of the structure copies for the main view.
void RackNode::postSnapshotList() {}

// Posts the value text of a generator for its control.
void RackNode::updateGeneratorLabel (ShapeGenerator&, bool) {}

// Posts a label text (or, with dropText, a label refresh without text) for the copy with these ids.
void RackNode::postLabelText (int32_t, int32_t, int32_t, int32_t, bool, const char*, int32_t) {}

// The periodic editor feed.
void RackNode::feedGui (const TransportPosition&) noexcept {}

// The band records and the fed-back thresholds after each slice.
void RackNode::feedWaveforms (BandRecordList&, int) noexcept {}
