// A row of pages, one view wide each, turned by a drag or from code; reports each page turn.
#pragma once

#include <functional>
#include <vector>

#include "engine/ui/ScrollView.h"

namespace engine::ui {

class PageView : public ScrollView {
public:
    enum class EventType { TURNING };
    using Callback = std::function<void(Ref* sender, EventType type)>;

    // A drag longer than this part of the view's width turns the page.
    static constexpr float kTurnFraction = 0.15f;
    static constexpr float kTurnTime = 0.3f;

    static PageView* create();
    bool init() override;

    // Each page is sized to the view and placed at its index.
    void addPage(Widget* page);
    void insertPage(Widget* page, int index);
    void removePage(Widget* page);
    void removePageAtIndex(int index);
    void removeAllPages();
    std::vector<Widget*> getPages() const;
    Widget* getPage(int index) const;
    int getPageCount() const;

    // Turns to the page over `time` seconds; the event fires when it lands on a new page.
    void scrollToPage(int index, float time = kTurnTime);
    // Jumps there at once, without an event.
    void setCurrentPageIndex(int index);
    int getCurrentPageIndex() const { return _currentPage; }
    void addEventListener(Callback callback) { _callback = std::move(callback); }

protected:
    PageView() = default;
    Widget* createCloneInstance() const override;
    void copyClonedWidgetChildren(const Widget* model) override;
    void onSizeChanged() override;
    void handleReleaseLogic() override;
    void onAutoScrollFinished() override;

private:
    void prunePages();
    void layoutPages();
    Vec2 pagePosition(int index) const;
    int clampIndex(int index) const;

    std::vector<RefPtr<Widget>> _pages;
    int _currentPage = 0;
    int _reportedPage = 0;
    Callback _callback;
};

}  // namespace engine::ui
