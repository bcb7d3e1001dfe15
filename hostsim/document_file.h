// The simulated host's document files: a line-based text format that keeps a
// document's name, kind, attributes, CAM product, setups with their machines,
// and bodies. Every text is percent-encoded, so any byte survives.
#pragma once

#include <memory>
#include <string>

#include "hostsim/model.h"

namespace hostsim {

// The file's text for `document`.
std::string documentFileText(const DocumentModel& document);
// A document read back from a file's text. Throws std::invalid_argument
// naming the line when the text is not a document file. The CAM events are
// not made here; the caller gives the document to the host.
std::shared_ptr<DocumentModel> parseDocumentFile(const std::string& text, const std::string& fileName);

}  // namespace hostsim
