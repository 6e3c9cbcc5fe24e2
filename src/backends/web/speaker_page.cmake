# Writes the page's speaker.js: the speaker's following rule, read from
# backends/live/speaker_rule.inc as the object speakerRule, then web/speaker.js, so that
# the page follows the game clock by the very numbers the window's speaker does.
#   cmake -DRULE=speaker_rule.inc -DSPEAKER=web/speaker.js -DOUT=site/speaker.js -P speaker_page.cmake
file(STRINGS ${RULE} lines REGEX "^LH_SPEAKER_RULE\\(")
set(js "\"use strict\";\n// Written when the site was built, from src/backends/live/speaker_rule.inc.\n")
string(APPEND js "const speakerRule = {\n")
foreach(line ${lines})
  string(REGEX REPLACE "^LH_SPEAKER_RULE\\(([a-z_]+), ([0-9]+)\\).*$" "  \\1: \\2,\n" entry "${line}")
  string(APPEND js "${entry}")
endforeach()
string(APPEND js "};\n\n")
file(READ ${SPEAKER} speaker)
file(WRITE ${OUT} "${js}${speaker}")
