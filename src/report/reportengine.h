#pragma once
// Report engine: templates from Frf/, laid out into pages, shown and saved as PDF.
namespace th::report {
}
