#include "html_keep_together.h"

#include <wx/html/htmlcell.h>
#include <wx/html/winpars.h>

namespace {

// Takes no room and draws nothing. A page break that would fall between the
// top of the box holding it and the end of what it keeps moves up to that
// top, when one page can hold what it keeps.
class KeepCell : public wxHtmlCell {
public:
    explicit KeepCell(bool keep_to_end) : to_end(keep_to_end) {}

    // `pagebreak` counts from the top of the box that holds the mark.
    bool AdjustPagebreak(int* pagebreak, int pageHeight) const override
    {
        const wxHtmlCell* document = GetRootCell();
        const int end =
            to_end ? document->GetHeight() - GetParent()->GetAbsPos(document).y : GetParent()->GetHeight();
        if (*pagebreak <= 0 || *pagebreak >= end || end > pageHeight)
            return false;
        *pagebreak = 0;
        return true;
    }

private:
    bool to_end;
};

class KeepHandler : public wxHtmlWinTagHandler {
public:
    wxString GetSupportedTags() override { return "KEEPWHOLE,KEEPTOEND"; }
    bool HandleTag(const wxHtmlTag& tag) override
    {
        m_WParser->GetContainer()->InsertCell(new KeepCell(tag.GetName() == "KEEPTOEND"));
        return false;
    }
};

class KeepModule : public wxHtmlTagsModule {
public:
    void FillHandlersTable(wxHtmlWinParser* parser) override { parser->AddTagHandler(new KeepHandler); }
};

}  // namespace

void enable_html_keep_together()
{
    // Added by hand, as the <wbr> module is: a wxModule of its own would
    // be left out by the linker.
    static KeepModule module;
    static bool added = false;
    if (!added) {
        wxHtmlWinParser::AddModule(&module);
        added = true;
    }
}
