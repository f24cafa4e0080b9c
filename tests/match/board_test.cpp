/*
 * Checks the board as scene objects: squares, yard slots, tokens and seats joined by the fixture's
 * graph, with one controller and its die. A test adds seats, puts tokens on squares with Place,
 * then queries a square or token, or sends a tap, and reads back lists, status and position. A
 * token that already stands on a square is taken off with RemovePlayer before it is placed again,
 * because each square keeps its own lists. The settings tests need only a harness, since those
 * values belong to a device. The last test compares the links of the graph with the plain-number
 * rules.
 */
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "match/board_fixture.h"

using platform::Vector3;

namespace {
// The bound is inclusive and measures straight-line distance, so the small remainder of a movement
// still counts as arrived.
bool Near(Vector3 a, Vector3 b, float eps = 0.01f) {
    return Vector3::Distance(a, b) <= eps;
}
}  // namespace

// Walks one RED token by hand over all 57 squares, then carries out a capture step by step. Yards
// and goals are indexed by the colour's enum value, which is 2 for RED and 1 for GREEN.
TEST_F(BoardFixture, TokenWalksItsColourPathFromYardToGoalAndAnotherIsSentHome) {
    auto red = AddSeat(PlayerType::RED);
    auto green = AddSeat(PlayerType::GREEN);
    Token& t = red->tokens[0];
    ASSERT_EQ(t.tokenStatus, TokenStatus::LOCKED_IN_SPAWN);
    EXPECT_TRUE(Near(t.tokenTransform->transform.position(), graph.yards[2][0]->GetPosition()));
    EXPECT_EQ(graph.yards[2][0]->token, &t);

    t.Spawn();
    Node* square = t.GetParentNodeComponent();
    ASSERT_EQ(square, graph.track[0]) << "a token enters on its colour's start square";
    square->AddPlayer(&t);

    std::vector<std::string> path{square->gameObject().name};
    // The goal has no successor, so GetNextNode returns null there and ends the loop. The token
    // leaves one square before it joins the next and so is never listed on two.
    while (Node* next = square->GetNextNode(t.tokenType)) {
        square->RemovePlayer(&t);
        next->AddPlayer(&t);
        square = next;
        path.push_back(square->gameObject().name);
    }
    ASSERT_EQ(path.size(), 57u) << "start square, 50 steps to the entrance, 5 home squares, goal";
    for (int i = 0; i <= 50; ++i) EXPECT_EQ(path[i], "T" + std::to_string(i));
    for (int i = 1; i <= 5; ++i) EXPECT_EQ(path[50 + i], "H-RED-" + std::to_string(i));
    EXPECT_EQ(path[56], "G-RED");
    EXPECT_EQ(t.parentNode, &graph.goal[2]->gameObject());
    EXPECT_EQ(graph.goal[2]->redPlayers.size(), 1u);

    // Another colour passes RED's entrance and turns off only at its own.
    Node* n = graph.track[board::EntranceSquare(PlayerType::RED)];
    // For GREEN, T50 is an ordinary square, and the step leads on to T51 instead of into RED's
    // home column.
    EXPECT_EQ(n->GetNextNode(PlayerType::GREEN), graph.track[51]);
    n = graph.track[board::EntranceSquare(PlayerType::GREEN)];
    EXPECT_EQ(n->gameObject().name, "T11");
    EXPECT_EQ(n->GetNextNode(PlayerType::GREEN)->gameObject().name, "H-GREEN-1");

    // A green token captured on T5 goes back to its own yard slot.
    Token& victim = green->tokens[2];
    Place(victim, graph.track[5]);
    Token& killer = red->tokens[1];
    Place(killer, graph.track[5]);
    // GetPlayerToKill only names the victim and changes nothing. Clearing the square's lists and
    // sending the token home are the two separate calls that follow.
    ASSERT_EQ(graph.track[5]->GetPlayerToKill(&killer), &victim);
    graph.track[5]->RemovePlayer(&victim);
    victim.Despawn();
    EXPECT_EQ(victim.tokenStatus, TokenStatus::LOCKED_IN_SPAWN);
    EXPECT_EQ(victim.parentNode, &graph.yards[1][2]->gameObject());
    // In the yard parentNode is set, but it points to a slot object that yields no Node. Code that
    // asks for the parent square must therefore expect null for a token in its yard.
    EXPECT_EQ(victim.GetParentNodeComponent(), nullptr);
    EXPECT_TRUE(graph.track[5]->greenPlayers.empty());
    EXPECT_EQ(graph.track[5]->players, std::vector<Token*>{&killer});
    EXPECT_TRUE(
        Near(victim.tokenTransform->transform.position(), graph.yards[1][2]->GetPosition()));
}

TEST_F(BoardFixture, StacksTakeTheirLayoutAndScale) {
    auto red = AddSeat(PlayerType::RED);
    auto green = AddSeat(PlayerType::GREEN);
    // The seats are appended one after the other, so the first four tokens are RED and the fifth
    // is GREEN. The stack of five therefore mixes colours.
    std::vector<Token*> all;
    for (auto* p : {red.get(), green.get()}) {
        for (Token& t : p->tokens) all.push_back(&t);
    }
    Node* square = graph.track[20];
    int placed = 0;
    // The board's squares fan their stacks out and shrink them no more than their places need.
    EXPECT_GT(square->scaleMultipliers[0], 0.5f) << "a stack of two keeps its tokens readable";
    // The stack grows and is not rebuilt: placed carries over between rounds, which add two
    // tokens, then one, then two more.
    for (int tokens : {2, 3, 5}) {
        while (placed < tokens) Place(*all[placed++], square);
        // Tokens are compared with their places only after these steps, which give them time to
        // reach position and scale.
        h.Step(120);
        // Layouts start at a stack of two, so the index is the token count minus two: a stack of
        // five uses child 3 and scaleMultipliers[3]. Token i in the square's list belongs on child
        // i of that layout.
        platform::Transform* layout = square->stackLayout->transform.GetChild(tokens - 2);
        ASSERT_NE(layout, nullptr);
        ASSERT_EQ(layout->childCount(), tokens);
        const float factor = square->scaleMultipliers[static_cast<size_t>(tokens - 2)];
        for (int i = 0; i < tokens; ++i) {
            platform::Transform& body = square->players[i]->tokenTransform->transform;
            EXPECT_TRUE(Near(body.position(), layout->GetChild(i)->position()))
                << tokens << " tokens, token " << i;
            EXPECT_NEAR(body.localScale.x, factor, 0.01f) << tokens << " tokens";
        }
    }
    // The layout exists exactly while the square holds a stack.
    for (Token* t : std::vector<Token*>(square->players)) square->RemovePlayer(t);
    // The step comes before the lookup by name. The square's own pointer needs none, as the end of
    // this test shows: it is clear straight after RemovePlayer.
    h.Step();
    EXPECT_FALSE(square->stackLayout);
    EXPECT_EQ(h->Find("StackLayout"), nullptr);
    Place(*all[0], square);
    EXPECT_FALSE(square->stackLayout) << "a lone token stands on the square itself";
    Place(*all[1], square);
    EXPECT_TRUE(square->stackLayout);
    square->RemovePlayer(all[1]);
    EXPECT_FALSE(square->stackLayout);
}

// A roll of 6 marks the square itself and the six after it. The current player's colour decides
// the turn at the entrance, so from T48 the marks run over T49 and T50 into H-RED-1 to H-RED-4.
TEST_F(BoardFixture, PathMarkingOfASixVisitsSevenSquaresAndFollowsTheEntrance) {
    auto red = AddSeat(PlayerType::RED);
    gm->currentPlayer = red;
    gm->dice->value = 6;
    // Lists the enabled renderers in the scene's object order, not in path order. The check for a
    // Node leaves out other objects that have a renderer.
    auto shown = [&] {
        std::vector<std::string> names;
        for (const auto& o : h->objects()) {
            if (auto* r = o->GetComponent<platform::MeshRenderer>();
                r && r->enabled && o->GetComponent<Node>()) {
                names.push_back(o->name);
            }
        }
        return names;
    };
    Node* from = graph.track[3];
    from->Highlight();
    EXPECT_TRUE(shown().empty()) << "only an interactable square marks its path";
    from->interactable = true;
    // GetNextNode plays a step sound on ordinary steps, so marking a path must find its squares
    // without that side effect. The count is compared after both markings.
    const int stepsBefore = StepSounds();
    from->Highlight();
    EXPECT_EQ(shown(), (std::vector<std::string>{"T3", "T4", "T5", "T6", "T7", "T8", "T9"}));
    EXPECT_EQ(graph.track[5]->gameObject().GetComponent<platform::MeshRenderer>()->material,
              graph.track[5]->highLightMaterial);
    from->Unhighlight();
    EXPECT_TRUE(shown().empty());
    EXPECT_EQ(graph.track[5]->gameObject().GetComponent<platform::MeshRenderer>()->material,
              graph.track[5]->defaultMaterial);

    Node* late = graph.track[48];
    late->interactable = true;
    late->Highlight();
    EXPECT_EQ(shown(), (std::vector<std::string>{"T48", "T49", "T50", "H-RED-1", "H-RED-2",
                                                 "H-RED-3", "H-RED-4"}));
    EXPECT_EQ(StepSounds(), stepsBefore) << "marking plays no step sound";
}

// GetNextNode is a query with a side effect: asking for the next square is what plays the sound.
// Code that merely looks ahead should read the links instead.
TEST_F(BoardFixture, StepSoundOncePerOrdinaryStepNoneOnTheEntranceBranch) {
    const int before = StepSounds();
    graph.track[10]->GetNextNode(PlayerType::RED);
    // T11 is GREEN's entrance, but for RED it is an ordinary step and makes a sound like any
    // other.
    graph.track[11]->GetNextNode(PlayerType::RED);
    EXPECT_EQ(StepSounds(), before + 2);
    graph.track[50]->GetNextNode(PlayerType::RED);  // RED's entrance: turns off, no sound
    EXPECT_EQ(StepSounds(), before + 2);
    graph.track[50]->GetNextNode(PlayerType::BLUE);
    EXPECT_EQ(StepSounds(), before + 3);
    EXPECT_EQ(graph.goal[2]->GetNextNode(PlayerType::RED), nullptr);
    EXPECT_EQ(StepSounds(), before + 4) << "the goal square's query plays the step as well";
}

// The query goes through the colours in a fixed order and skips the asking token's own. RED
// arrived first on T30, yet BLUE is given the GREEN token. Arrival order counts only within one
// colour, as the two YELLOW tokens on T31 show.
TEST_F(BoardFixture, CaptureQueriesFollowTheColourOrderAndArrival) {
    auto red = AddSeat(PlayerType::RED);
    auto green = AddSeat(PlayerType::GREEN);
    auto blue = AddSeat(PlayerType::BLUE);
    auto yellow = AddSeat(PlayerType::YELLOW);
    Node* sq = graph.track[30];
    Place(red->tokens[0], sq);
    Place(green->tokens[0], sq);
    EXPECT_EQ(sq->GetPlayerToKill(&blue->tokens[0]), &green->tokens[0]) << "green before red";
    EXPECT_EQ(sq->GetPlayerToKill(&green->tokens[1]), &red->tokens[0]) << "own colour skipped";
    EXPECT_EQ(sq->GetPlayerToKill(&red->tokens[1]), &green->tokens[0]);

    Node* two = graph.track[31];
    Place(yellow->tokens[0], two);
    Place(yellow->tokens[1], two);
    EXPECT_EQ(two->GetPlayerToKill(&red->tokens[2]), &yellow->tokens[0]);
    two->RemovePlayer(&yellow->tokens[0]);
    EXPECT_EQ(two->GetPlayerToKill(&red->tokens[2]), &yellow->tokens[1]);
    EXPECT_EQ(two->GetPlayerToKill(&yellow->tokens[2]), nullptr);
    EXPECT_FALSE(two->IsEmpty());
    EXPECT_TRUE(graph.track[32]->IsEmpty());
    // Safe squares are marked on the graph; the query itself ignores them.
    EXPECT_FALSE(graph.track[8]->allowsKilling);
    // Since the query takes no account of this flag, whoever carries out a capture has to test
    // allowsKilling separately.
    EXPECT_TRUE(graph.track[9]->allowsKilling);
}

TEST_F(BoardFixture, StepsFromNextEnemy) {
    auto red = AddSeat(PlayerType::RED);
    auto green = AddSeat(PlayerType::GREEN);
    Token& me = red->tokens[0];
    EXPECT_EQ(me.GetStepsFromNextEnemy(), -1) << "in the yard";
    Place(green->tokens[0], graph.track[9]);
    EXPECT_EQ(me.GetStepsFromNextEnemy(), -1) << "in the yard, whatever stands ahead";

    struct Case {
        int from;
        int expected;
    };
    // The enemy stands on T9 and the search reaches six squares: from T3 it is 6 away, from T2 it
    // is 7 and out of reach, from T8 it is 1. From T9 itself the answer is -1, because the token's
    // own square is not searched.
    for (Case c : {Case{3, 6}, Case{2, -1}, Case{8, 1}, Case{9, -1}}) {
        // The first round finds no parent square, as the token is still in its yard. Later rounds
        // must clear the old square, or its lists would go on naming the token.
        if (Node* n = me.GetParentNodeComponent()) n->RemovePlayer(&me);
        me.tokenStatus = TokenStatus::LOCKED_IN_SPAWN;
        Place(me, graph.track[c.from]);
        EXPECT_EQ(me.GetStepsFromNextEnemy(), c.expected) << "from T" << c.from;
    }
    // Own colour is passed over.
    graph.track[9]->RemovePlayer(&me);
    me.tokenStatus = TokenStatus::LOCKED_IN_SPAWN;
    // The other GREEN token on T9 is 8 steps from T1, beyond reach, so the -1 below shows that the
    // RED token on T3 is not taken for an enemy.
    Place(me, graph.track[1]);
    Place(red->tokens[1], graph.track[3]);
    EXPECT_EQ(me.GetStepsFromNextEnemy(), -1);
    Place(green->tokens[1], graph.track[5]);
    EXPECT_EQ(me.GetStepsFromNextEnemy(), 4);

    // A missing successor ends only a walk that has found nothing.
    Node* cut = graph.track[40];
    Node* keep = cut->nextNode->nextNode;
    // The track now ends at T41. An enemy on T41 is found before the gap matters and gives 1; with
    // T41 empty the walk runs out and gives -1. The link is put back afterwards so that the graph
    // is whole again.
    cut->nextNode->nextNode = nullptr;
    Token& probe = red->tokens[2];
    Place(probe, cut);
    Place(green->tokens[2], cut->nextNode);
    EXPECT_EQ(probe.GetStepsFromNextEnemy(), 1);
    cut->nextNode->RemovePlayer(&green->tokens[2]);
    EXPECT_EQ(probe.GetStepsFromNextEnemy(), -1);
    cut->nextNode->nextNode = keep;

    // The seat answers for its first token that sees an enemy, not the nearest.
    Token& first = red->tokens[0];
    graph.track[1]->RemovePlayer(&first);
    first.tokenStatus = TokenStatus::LOCKED_IN_SPAWN;
    graph.track[5]->RemovePlayer(&green->tokens[1]);
    Place(first, graph.track[20]);
    Place(green->tokens[1], graph.track[25]);  // 5 ahead of token 1
    graph.track[3]->RemovePlayer(&red->tokens[1]);
    red->tokens[1].tokenStatus = TokenStatus::LOCKED_IN_SPAWN;
    Place(red->tokens[1], graph.track[33]);
    Place(green->tokens[3], graph.track[34]);  // 1 ahead of token 2
    // Token 1 sees an enemy 5 ahead and token 2 sees one 1 ahead. The answer is 5, because the
    // seat's token order decides and not the smallest distance.
    EXPECT_EQ(red->GetStepsFromNextEnemy(), 5);
}

// Either variant needs exactly one token home, the plain game four. Two home in the first variant
// is no win, so the check has to be made when the required token arrives, not at some later point.
TEST_F(BoardFixture, HasWonIsAnEqualityOnTheRequiredCount) {
    auto red = AddSeat(PlayerType::RED);
    struct Case {
        bool firstVariant, secondVariant;
        int home;
        bool won;
    };
    const Case cases[] = {{false, false, 3, false}, {false, false, 4, true},
                          {true, false, 1, true},   {true, false, 2, false},
                          {false, true, 1, true},   {false, true, 0, false}};
    for (const Case& c : cases) {
        // Both flags are written for every case, since a value left from the case before would
        // change the required count.
        GameManager::IsFirstVariant = c.firstVariant;
        GameManager::IsSecondVariant = c.secondVariant;
        for (int k = 0; k < 4; ++k) {
            red->tokens[k].tokenStatus = k < c.home ? TokenStatus::WON : TokenStatus::FREE_TO_MOVE;
        }
        EXPECT_EQ(red->HasWon(), c.won)
            << c.home << " home, variants " << c.firstVariant << c.secondVariant;
    }
}

// Sets every other condition for a move, a six on the die and slots marked interactable, so that
// the turn alone decides whether a tap acts.
TEST_F(BoardFixture, TapsActOnlyForTheSeatWhoseTurnItIs) {
    auto red = AddSeat(PlayerType::RED);
    auto green = AddSeat(PlayerType::GREEN);
    gm->mePlayer = PlayerType::RED;
    gm->isStarted = true;
    gm->dice->value = 6;
    GameManager::gameMode = GameMode::vsai;
    SpawnNode* greenSlot = graph.yards[1][0];
    SpawnNode* redSlot = graph.yards[2][0];
    greenSlot->interactable = true;
    redSlot->interactable = true;

    // Green's turn on a device that plays red: no tap of any kind moves anything.
    gm->currentPlayer = green;
    // Each tap is asserted to succeed, so the unchanged state below comes from the turn rule and
    // not from a tap that hit nothing. Token, slot and track square are tried in turn, as each can
    // receive taps.
    ASSERT_TRUE(h.Tap(green->tokens[0].tokenTransform->name));
    ASSERT_TRUE(h.Tap(red->tokens[0].tokenTransform->name));
    ASSERT_TRUE(h.Tap("Y-GREEN-1"));
    EXPECT_TRUE(greenSlot->interactable);
    EXPECT_EQ(green->tokens[0].tokenStatus, TokenStatus::LOCKED_IN_SPAWN);
    Place(green->tokens[1], graph.track[20]);
    graph.track[20]->interactable = true;
    ASSERT_TRUE(h.Tap("T20"));
    EXPECT_TRUE(graph.track[20]->interactable);
    EXPECT_EQ(graph.track[20]->players.size(), 1u);

    // Red's own turn: a tap on the marked token brings it out.
    gm->currentPlayer = red;
    // The tap goes to the token and not to its slot, yet the slot's mark is cleared along with the
    // move to T0.
    ASSERT_TRUE(h.Tap(red->tokens[0].tokenTransform->name));
    EXPECT_EQ(red->tokens[0].tokenStatus, TokenStatus::FREE_TO_MOVE);
    EXPECT_EQ(graph.track[0]->redPlayers, std::vector<Token*>{&red->tokens[0]});
    EXPECT_FALSE(redSlot->interactable);

    // Pass-and-play: whoever's turn it is may tap.
    GameManager::gameMode = GameMode::local;
    // The device's own colour is still RED, and GREEN's slot is still marked because the refused
    // taps left it so. Only the mode and the turn have changed.
    gm->currentPlayer = green;
    ASSERT_TRUE(h.Tap("Y-GREEN-1"));
    EXPECT_EQ(green->tokens[0].tokenStatus, TokenStatus::FREE_TO_MOVE);
}

// Clamping applies to what is read back: 1 and -7 become 2, and 5 becomes 4. The default of 4 is
// read before the first write, while the device is fresh.
TEST(MatchSettingsTest, NumberOfPlayersIsClampedToTwoToFour) {
    test::Harness h;
    EXPECT_EQ(GameManager::NumberOfPlayers.Get(), 4);
    const std::pair<int, int> cases[] = {{1, 2}, {2, 2}, {3, 3}, {4, 4}, {5, 4}, {-7, 2}};
    for (auto [set, stored] : cases) {
        GameManager::NumberOfPlayers = set;
        EXPECT_EQ(GameManager::NumberOfPlayers.Get(), stored) << "set " << set;
    }
    EXPECT_EQ(GameManager::selectedBoard.Get(), 2);
    EXPECT_EQ(GameManager::selectedPartyIndex.Get(), -1);
    EXPECT_EQ(GameManager::gameMode.Get(), GameMode::online);
}

TEST(MatchSettingsTest, SecondControllerIsRefused) {
    test::Harness h;
    GameManager* first = h->CreateObject("gm1")->AddComponent<GameManager>();
    h->CreateObject("gm2")->AddComponent<GameManager>();
    EXPECT_TRUE(h.LogContains("More than one GameManager in the scene"));
    // The second controller is reported in the log and does not replace the first, so code that
    // goes through instance keeps its match.
    EXPECT_EQ(GameManager::instance.Get().Get(), first);
}

TEST(MatchSettingsTest, TwoDevicesKeepSeparateMatchSettings) {
    test::Harness a;
    test::Harness b;
    {
        // Settings are read and written on the device whose scope is current. The inner block ends
        // this scope before the other device is looked at.
        platform::Device::Scope s(a.device());
        GameManager::NumberOfPlayers = 2;
        GameManager::gameMode = GameMode::local;
        GameManager::selectedPartyIndex = 5;
    }
    platform::Device::Scope s(b.device());
    EXPECT_EQ(GameManager::NumberOfPlayers.Get(), 4);
    EXPECT_EQ(GameManager::gameMode.Get(), GameMode::online);
    EXPECT_EQ(GameManager::selectedPartyIndex.Get(), -1);
    // This scope nests inside the one for b and makes a current again, where the values written
    // earlier must still stand.
    platform::Device::Scope back(a.device());
    EXPECT_EQ(GameManager::NumberOfPlayers.Get(), 2);
    EXPECT_EQ(GameManager::selectedPartyIndex.Get(), 5);
}

// The built graph is the rules' board: every square knows which square it is, the links step
// each colour along its path as the rules do, and captures are off exactly on the safe squares.
TEST_F(BoardFixture, GraphFollowsTheBoardRules) {
    using rules::BoardSquare;
    for (int i = 0; i < board::TRACK_SQUARES; ++i) {
        EXPECT_EQ(graph.track[i]->square, rules::TrackSquare(i));
        // The safe squares are position 0 and position 8 of each colour: T0, T13, T26 and T39,
        // then T8, T21, T34 and T47.
        EXPECT_EQ(graph.track[i]->allowsKilling, !rules::IsSafeSquare(i)) << i;
    }
    for (PlayerType colour : ALL_COLOURS) {
        SCOPED_TRACE(ToString(colour));
        const int c = static_cast<int>(colour);
        for (const SpawnNode* slot : graph.yards[c]) {
            EXPECT_EQ(slot->nextNode, graph.At(rules::SquareAt(colour, rules::START)));
        }
        for (int pos = rules::START; pos <= rules::GOAL; ++pos) {
            Node* n = graph.At(rules::SquareAt(colour, pos));
            ASSERT_NE(n, nullptr) << pos;
            EXPECT_EQ(n->square, rules::SquareAt(colour, pos));
            EXPECT_EQ(n->gameObject().name, squares::SquareNameAt(colour, pos));
            // An entrance turns off only its own colour. RED passes T11 at position 11; the square
            // is flagged as an entrance, but for GREEN, so RED follows nextNode.
            const bool turnsOff = n->isEntrance && n->affectedPlayerType == colour;
            EXPECT_EQ(turnsOff, pos == rules::ENTRANCE) << pos;
            // The links are read directly, because GetNextNode would play a step sound for most
            // squares.
            Node* next = turnsOff ? n->nextToEntranceNode : n->nextNode;
            // At the goal pos + 1 is 57, which is no square, so the expected link is null.
            const BoardSquare expected = rules::SquareAt(colour, pos + 1);
            EXPECT_EQ(next, expected ? graph.At(expected) : nullptr) << pos;
        }
    }
}
