-- Countdown of each question, per mode. Shipping the values the game starts with keeps the
-- behaviour unchanged; a server copy of this script retunes the game without a new build.
quizbolt.set_seconds("judgement", 3)
quizbolt.set_seconds("keypad", 5)
quizbolt.log(string.format("hotfix_countdown: judgement %gs, keypad %gs",
  quizbolt.get_seconds("judgement"), quizbolt.get_seconds("keypad")))
