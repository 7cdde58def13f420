# Fails unless the package passes its checks and holds every member the game loads.
#   cmake -DVEKPACK=... -DPACKAGE=... [-DEMULATOR=...] [-DLANGUAGES=en;...] -P checkpackage.cmake
# EMULATOR runs a cross-built vekpack (Wine for a Windows build).
execute_process(COMMAND ${EMULATOR} ${VEKPACK} verify ${PACKAGE} RESULT_VARIABLE verified)
if(NOT verified EQUAL 0)
    message(FATAL_ERROR "vekpack verify ${PACKAGE} failed (${verified})")
endif()
execute_process(COMMAND ${EMULATOR} ${VEKPACK} list ${PACKAGE} OUTPUT_VARIABLE listing RESULT_VARIABLE listed)
if(NOT listed EQUAL 0)
    message(FATAL_ERROR "vekpack list ${PACKAGE} failed (${listed})")
endif()
set(listing "\n${listing}")
set(catalogs)
foreach(code ${LANGUAGES})
    list(APPEND catalogs zelmo/lang/${code}.mo)
endforeach()
foreach(member zelmo/Font-Face-B.ttf zelmo/zelmo_map.xml zelmo/zelmo_tileset.png zelmo/zelmo_enemyset.png zelmo/zelmo_icon.png meta.xml
        zelmo/sounds/click.ogg zelmo/sounds/laser.ogg zelmo/sounds/chain.ogg zelmo/sounds/slow.ogg
        zelmo/sounds/splash.ogg zelmo/sounds/kill.ogg zelmo/sounds/wave.ogg zelmo/sounds/life.ogg
        zelmo/sounds/gameover.ogg zelmo/maps/serpentyna.xml zelmo/maps/prosta.xml zelmo/maps/slimak.xml
        zelmo/maps/dwa_przejscia.xml zelmo/maps/zygzak.xml zelmo/maps/rownina.xml ${catalogs})
    string(FIND "${listing}" "\n${member}\t" at)
    if(at EQUAL -1)
        message(FATAL_ERROR "${PACKAGE} has no member ${member}:${listing}")
    endif()
endforeach()
