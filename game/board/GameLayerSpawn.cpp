// New tiles between moves (the start of a game, the timed spawn) and the stuck board.
#include "game/board/BoardRules.h"
#include "game/board/GameLayer.h"

void GameLayer::addTiled() {
    sideOutcome.clear();
    BoardRules(board, sideOutcome).addTiled();
    commitBoard(sideOutcome);
    size_t next = 0;
    playEvents(sideOutcome, next, BoardEvent::Kind::AfterMove);
}

void GameLayer::continuousAddTiled(float) {
    // A prop being shown has changed the board already; its cells are not free until it is.
    if (paused || gameState != 1 || board.frozen || propShowing) return;
    BoardRules(board, sideOutcome).continuousAddTiled();
    commitBoard(sideOutcome);
    size_t next = 0;
    playEvents(sideOutcome, next, BoardEvent::Kind::AfterMove);
}

bool GameLayer::isOver() const { return BoardRules::isOver(board); }
