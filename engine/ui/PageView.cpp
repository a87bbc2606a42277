// The page view.
#include "engine/ui/PageView.h"

#include <algorithm>
#include <cmath>

namespace engine::ui {

// Lays pages side by side in the scroll view's inner container and turns them by moving that
// container one view width per page. _pages holds the order, while the container's children decide
// what still counts as a page, so stale entries are filtered or pruned before use. _currentPage
// changes as soon as a turn starts; _reportedPage follows when the turn lands, and a difference
// between them triggers the event.
PageView* PageView::create() {
    auto* view = new PageView();
    if (view->init()) {
        view->autorelease();
        return view;
    }
    delete view;
    return nullptr;
}

bool PageView::init() {
    if (!ScrollView::init()) return false;
    setDirection(Direction::HORIZONTAL);
    setInertiaScrollEnabled(false);
    setBounceEnabled(true);
    return true;
}

Widget* PageView::createCloneInstance() const { return PageView::create(); }

void PageView::copyClonedWidgetChildren(const Widget* model) {
    const auto* view = dynamic_cast<const PageView*>(model);
    if (!view) return;
    for (Widget* page : view->getPages()) {
        if (Widget* copy = page->clone()) addPage(copy);
    }
    // Set last, since the index is clamped to the pages copied so far; no event fires.
    setCurrentPageIndex(view->_currentPage);
}

void PageView::prunePages() {
    // A page removed through its own parent is no longer a page.
    _pages.erase(
        std::remove_if(_pages.begin(), _pages.end(),
                       [this](const RefPtr<Widget>& page) { return page->getParent() != getInnerContainer(); }),
        _pages.end());
}

std::vector<Widget*> PageView::getPages() const {
    std::vector<Widget*> pages;
    for (const RefPtr<Widget>& page : _pages) {
        if (page->getParent() == getInnerContainer()) pages.push_back(page.get());
    }
    return pages;
}

Widget* PageView::getPage(int index) const {
    std::vector<Widget*> pages = getPages();
    if (index < 0 || index >= static_cast<int>(pages.size())) return nullptr;
    return pages[static_cast<size_t>(index)];
}

int PageView::getPageCount() const { return static_cast<int>(getPages().size()); }

void PageView::addPage(Widget* page) { insertPage(page, getPageCount()); }

void PageView::insertPage(Widget* page, int index) {
    if (!page || page->getParent()) return;
    prunePages();
    index = std::max(0, std::min(index, static_cast<int>(_pages.size())));
    _pages.insert(_pages.begin() + index, RefPtr<Widget>(page));
    // Must come before layoutPages(), whose pruning drops any entry that is not in the inner
    // container.
    addChild(page);
    layoutPages();
}

void PageView::removePage(Widget* page) {
    if (page && page->getParent() == getInnerContainer()) removeChild(page);
    prunePages();
    layoutPages();
}

void PageView::removePageAtIndex(int index) { removePage(getPage(index)); }

void PageView::removeAllPages() {
    for (Widget* page : getPages()) removeChild(page);
    _pages.clear();
    layoutPages();
}

// Later pages lie to the right, so the container moves left: page 2 in a 300 wide view puts it at
// -600.
Vec2 PageView::pagePosition(int index) const { return Vec2(-index * _contentSize.width, 0); }

int PageView::clampIndex(int index) const { return std::max(0, std::min(index, static_cast<int>(_pages.size()) - 1)); }

void PageView::layoutPages() {
    prunePages();
    const Size view = _contentSize;
    for (size_t i = 0; i < _pages.size(); ++i) {
        Widget* page = _pages[i].get();
        page->setContentSize(view);
        const Vec2 anchor = page->getAnchorPoint();
        page->setPosition(Vec2(static_cast<float>(i) * view.width + anchor.x * view.width, anchor.y * view.height));
    }
    // The container is sized before it is moved, since setInnerContainerPosition() clamps to its
    // size.
    setInnerContainerSize(Size(view.width * static_cast<float>(_pages.size()), view.height));
    _currentPage = _pages.empty() ? 0 : clampIndex(_currentPage);
    _reportedPage = _pages.empty() ? 0 : clampIndex(_reportedPage);
    setInnerContainerPosition(pagePosition(_currentPage));
}

void PageView::onSizeChanged() {
    ScrollView::onSizeChanged();
    layoutPages();
}

void PageView::scrollToPage(int index, float time) {
    prunePages();
    if (_pages.empty()) return;
    _currentPage = clampIndex(index);
    if (time <= 0) {
        stopAutoScroll();
        setInnerContainerPosition(pagePosition(_currentPage));
        // Called by hand because a scroll without duration does not reach the hook by itself.
        onAutoScrollFinished();
        return;
    }
    startAutoScroll(pagePosition(_currentPage), time, true);
}

void PageView::setCurrentPageIndex(int index) {
    prunePages();
    if (_pages.empty()) return;
    stopAutoScroll();
    _currentPage = clampIndex(index);
    // Marking the page as reported keeps a later landing on it silent.
    _reportedPage = _currentPage;
    setInnerContainerPosition(pagePosition(_currentPage));
}

void PageView::handleReleaseLogic() {
    if (!isDragging()) return;
    const float drag = getDragDistance().x;
    int target = _currentPage;
    // In a 400 wide view the limit is about 60: a drag of -80 goes on to the next page, one of -40
    // slides back. scrollToPage() clamps the target at both ends.
    if (std::fabs(drag) > _contentSize.width * kTurnFraction) target += drag < 0 ? 1 : -1;
    scrollToPage(target);
}

void PageView::onAutoScrollFinished() {
    if (_currentPage == _reportedPage) return;
    _reportedPage = _currentPage;
    if (_callback) {
        // The listener may drop the last reference to the view or replace the callback while it
        // runs, so both are held here.
        RefPtr<PageView> keep(this);
        Callback callback = _callback;
        callback(this, EventType::TURNING);
    }
}

}  // namespace engine::ui
