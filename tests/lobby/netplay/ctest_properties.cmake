# Read by ctest after the tests of test_netplay are listed: the tests that run copies of the game
# take several processors each (the software renderer of every copy draws on two threads) and
# never run two at a time, so the rest of the suite beside them cannot starve their frames.
set_tests_properties(TwoCopies.PlayABattleTogether TwoCopies.ALossyLinkHolds TwoCopies.ANewAddressEndsTheOldLink
                     TwoCopies.EitherPlayerChoosesTheTimeOfDay TwoCopies.TheTargetFixLeadsToTheOtherMachine
                     TwoCopies.BothBattlesAreFoughtAtOneTimeOfDay TwoCopies.WhenTheOtherQuitsTheScreenSaysSoAndItsButtonsWork
                     TwoCopies.BothDrawOnePlanetAtOneTimeOfDayAlike
                     PROPERTIES PROCESSORS 4 RESOURCE_LOCK netplay_copies)
set_tests_properties(OnlineWorld.LobbyBattleAndFarRadarWithTheServer OnlineWorld.AFullServerIsReportedAsDenyingUntilAPlaceIsOnlyHeld
                     OnlineWorld.TheOfferedAtawFightsAndANoticeKeepsThePlace
                     PROPERTIES PROCESSORS 2 RESOURCE_LOCK netplay_copies)
set_tests_properties(PortBinding.AHeldPortIsToldOnTheScreenAndTriedAgainWhenTheAddressIsTyped
                     PortBinding.TheServerAndTheGameShareOneMachine PROPERTIES PROCESSORS 2 RESOURCE_LOCK netplay_copies)
