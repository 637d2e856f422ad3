#include "html_word_break.h"

#include <wx/html/htmlcell.h>
#include <wx/html/winpars.h>

namespace {

// Takes no room and draws nothing; a line may end before it. A cell without
// size otherwise counts as a font or colour change, which ties the words on
// either side together.
class WordBreakCell : public wxHtmlCell {
public:
    bool IsLinebreakAllowed() const override { return true; }
};

class WordBreakHandler : public wxHtmlWinTagHandler {
public:
    wxString GetSupportedTags() override { return "WBR"; }
    bool HandleTag(const wxHtmlTag&) override
    {
        m_WParser->GetContainer()->InsertCell(new WordBreakCell);
        return false;
    }
};

class WordBreakModule : public wxHtmlTagsModule {
public:
    void FillHandlersTable(wxHtmlWinParser* parser) override { parser->AddTagHandler(new WordBreakHandler); }
};

}  // namespace

void enable_html_word_breaks()
{
    // Added by hand rather than as a wxModule of its own, which the linker
    // would leave out of the program: nothing refers to it.
    static WordBreakModule module;
    static bool added = false;
    if (!added) {
        wxHtmlWinParser::AddModule(&module);
        added = true;
    }
}
