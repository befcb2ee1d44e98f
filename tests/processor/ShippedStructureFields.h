/*
 * Defines one constant string holding a fixed XML-like reference text. Under ALL_FX it has three
 * linked parts. FX0 lists SG0 to SG33, where D runs 0 to 33 and B is fixed at -1. The Structure
 * list under SGCHAIN holds SG0 to SG59, where B runs 0 to 59, matching As="60". PGUI uses indexed
 * keys EP0 to EN59 that follow the Structure order, with EN<i> repeating the E of Structure SG<i>.
 * GB values in both lists name a Structure B index, so the parts stay tied together only through
 * those numbers.
 */
#pragma once

// The built-in structure document as it shipped, reduced to what presets, host state chunks and
// the code rely on: the element tree, every generator's ids (A to D), name (E), host index,
// preset slot and lock set (GI, GJ, GJN), parent (GA, GB), connection to the main view (L), mode
// (O), display codes (PN, PO, PP), unit (PV) and the tag part of its label (F, up to and with its
// first "::"), and the editor settings with the per-level tables (PGUI). Display values, colours
// and shapes are left out: those may change. Do not regenerate this from the current document:
// it is the reference the current document is checked against.

namespace shippedstructure
{
// Declared inline const, so every translation unit that includes the header shares one definition.
// The raw literal lets the many inner double quotes stand unescaped, and the text starts with the
// newline right after the opening parenthesis. Worked link: FX0 SG0 has GB="29", Structure SG29 (0
// SUB) has GB="58", SG58 has GB="59", and SG59 carries GI="0". Each entry with GI, GJ and GJN also
// has L="1" and an F ending in "::". Renumbering one Structure entry means checking every GB and
// PGUI key that points at it.
inline const char* const fields = R"(
<DFX>
  <ALL_FX>
    <SG_BACK A="0" B="0" C="0" D="0" E="BACK" F="BACK" O="1" PN="7" PO="7"/>
    <SG_FRONT A="0" B="0" C="0" D="0" E="FRONT" F="FRONT" O="1" PN="8" PO="8"/>
    <SG_PLAQUE A="0" B="0" C="0" D="0" E="PLAQUE 1" F="PLAQUE 1" O="1" PN="9" PO="9"/>
    <SG_PLAQUE2 A="0" B="0" C="0" D="0" E="PLAQUE 2" F="PLAQUE 2" O="1" PN="10" PO="10"/>
    <SG_SUPERFORM1 A="0" B="0" C="0" D="0" E="SUPERFORM 1" F="SUPERFORM 1" O="1" PN="12" PO="12"/>
    <SG_SUPERFORM2 A="0" B="0" C="0" D="0" E="SUPERFORM 2" F="SUPERFORM 2" O="1" PN="13" PO="13"/>
    <SG_SUPERFORM3 A="0" B="0" C="0" D="0" E="SUPERFORM 3" F="SUPERFORM 3" O="1" PN="14" PO="14"/>
    <FXC>
      <FXCHAIN A="1">
        <FX0 A="0" B="-1" C="0" D="12">
          <SG0 A="0" B="-1" C="0" D="0" E="0 SUB:Quellar" F="0 SUB" GA="0" GB="29" O="0" PN="0" PO="0" PV="14"/>
          <SG1 A="0" B="-1" C="0" D="1" E="0 SOLO:Quellar" F="0 SOLO" GA="0" GB="21" O="0" PN="3" PO="3" PV="11"/>
          <SG2 A="0" B="-1" C="0" D="2" E="1 SUB:Quellar" F="1 SUB" GA="0" GB="28" O="0" PN="0" PO="0" PV="14"/>
          <SG3 A="0" B="-1" C="0" D="3" E="1 SOLO:Quellar" F="1 SOLO" GA="0" GB="20" O="0" PN="3" PO="3" PV="11"/>
          <SG4 A="0" B="-1" C="0" D="4" E="2 SUB:Quellar" F="2 SUB" GA="0" GB="27" O="0" PN="0" PO="0" PV="14"/>
          <SG5 A="0" B="-1" C="0" D="5" E="2 SOLO:Quellar" F="2 SOLO" GA="0" GB="19" O="0" PN="3" PO="3" PV="11"/>
          <SG6 A="0" B="-1" C="0" D="6" E="3 SUB:Quellar" F="3 SUB" GA="0" GB="26" O="0" PN="0" PO="0" PV="14"/>
          <SG7 A="0" B="-1" C="0" D="7" E="3 SOLO:Quellar" F="3 SOLO" GA="0" GB="18" O="0" PN="3" PO="3" PV="11"/>
          <SG8 A="0" B="-1" C="0" D="8" E="4 SUB:Quellar" F="4 SUB" GA="0" GB="25" O="0" PN="0" PO="0" PV="14"/>
          <SG9 A="0" B="-1" C="0" D="9" E="4 SOLO:Quellar" F="4 SOLO" GA="0" GB="17" O="0" PN="3" PO="3" PV="11"/>
          <SG10 A="0" B="-1" C="0" D="10" E="5 SUB:Quellar" F="5 SUB" GA="0" GB="24" O="0" PN="0" PO="0" PV="14"/>
          <SG11 A="0" B="-1" C="0" D="11" E="5 SOLO:Quellar" F="5 SOLO" GA="0" GB="16" O="0" PN="3" PO="3" PV="11"/>
          <SG12 A="0" B="-1" C="0" D="12" E="6 SUB:Quellar" F="6 SUB" GA="0" GB="23" O="0" PN="0" PO="0" PV="14"/>
          <SG13 A="0" B="-1" C="0" D="13" E="6 SOLO:Quellar" F="6 SOLO" GA="0" GB="15" O="0" PN="3" PO="3" PV="11"/>
          <SG14 A="0" B="-1" C="0" D="14" E="7 SUB:Quellar" F="7 SUB" GA="0" GB="22" O="0" PN="0" PO="0" PV="14"/>
          <SG15 A="0" B="-1" C="0" D="15" E="7 SOLO:Quellar" F="7 SOLO" GA="0" GB="14" O="0" PN="3" PO="3" PV="11"/>
          <SG16 A="0" B="-1" C="0" D="16" E="LR Link:Quellar" F="LR Link" GA="0" GB="13" O="0" PN="3" PO="3" PV="11"/>
          <SG17 A="0" B="-1" C="0" D="17" E="GATE:Quellar" F="GATE" GA="0" GB="12" O="0" PN="2" PO="2" PV="11"/>
          <SG18 A="0" B="-1" C="0" D="18" E="CLEAN:Quellar" F="CLEAN" GA="0" GB="11" O="0" PN="2" PO="2" PV="11"/>
          <SG19 A="0" B="-1" C="0" D="19" E="QUELLAR:Quellar" F="QUELLAR" GA="0" GB="10" O="0" PN="2" PO="2" PV="11"/>
          <SG20 A="0" B="-1" C="0" D="20" E="GENERAL:Quellar" F="GENERAL" GA="0" GB="9" O="0" PN="0" PO="0" PV="7"/>
          <SG21 A="0" B="-1" C="0" D="21" E="FUTUR1:Quellar" F="FUTUR1" O="0" PN="0" PO="0" PV="7"/>
          <SG22 A="0" B="-1" C="0" D="22" E="FUTUR2:Quellar" F="FUTUR2" O="0" PN="0" PO="0" PV="7"/>
          <SG23 A="0" B="-1" C="0" D="23" E="FUTUR3:Quellar" F="FUTUR3" O="0" PN="0" PO="0" PV="7"/>
          <SG24 A="0" B="-1" C="0" D="24" E="META 1:Quellar" F="META 1" GA="0" GB="8" O="6" PN="11" PO="11" PV="11"/>
          <SG25 A="0" B="-1" C="0" D="25" E="META 2:Quellar" F="META 2" GA="0" GB="7" O="6" PN="11" PO="11" PV="11"/>
          <SG26 A="0" B="-1" C="0" D="26" E="META 3:Quellar" F="META 3" GA="0" GB="6" O="6" PN="11" PO="11" PV="11"/>
          <SG27 A="0" B="-1" C="0" D="27" E="META 4:Quellar" F="META 4" GA="0" GB="5" O="6" PN="11" PO="11" PV="11"/>
          <SG28 A="0" B="-1" C="0" D="28" E="META 5:Quellar" F="META 5" GA="0" GB="4" O="6" PN="11" PO="11" PV="11"/>
          <SG29 A="0" B="-1" C="0" D="29" E="META 6:Quellar" F="META 6" GA="0" GB="3" O="6" PN="11" PO="11" PV="11"/>
          <SG30 A="0" B="-1" C="0" D="30" E="META 7:Quellar" F="META 7" GA="0" GB="2" O="6" PN="11" PO="11" PV="11"/>
          <SG31 A="0" B="-1" C="0" D="31" E="META 8:Quellar" F="META 8" GA="0" GB="1" O="6" PN="11" PO="11" PV="11"/>
          <SG32 A="0" B="-1" C="0" D="32" E="Dry/Wet:Quellar" F="Dry/Wet" GA="0" GB="0" O="0" PN="0" PO="0" PV="12"/>
          <SG33 A="0" B="-1" C="0" D="33" E="On:Quellar" F="On" O="0" PN="3" PO="3" PV="11"/>
        </FX0>
      </FXCHAIN>
    </FXC>
    <SGC>
      <SGCHAIN>
        <Structure As="60" Bc="0" Cc="0" Db="0">
          <SG0 A="0" B="0" C="0" D="0" E="Dry/Wet:Quellar" F="Dry/Wet" GA="0" GB="33" O="0" PN="5" PO="5" PV="12"/>
          <SG1 A="0" B="1" C="0" D="0" E="META 8:Quellar" F="META 8::" GI="-1" GJ="21" GJN="-1" L="1" O="6" PN="11" PO="11" PV="11"/>
          <SG2 A="0" B="2" C="0" D="0" E="META 7:Quellar" F="META 7::" GI="-1" GJ="22" GJN="-1" L="1" O="6" PN="11" PO="11" PV="11"/>
          <SG3 A="0" B="3" C="0" D="0" E="META 6:Quellar" F="META 6::" GI="-1" GJ="23" GJN="-1" L="1" O="6" PN="11" PO="11" PV="11"/>
          <SG4 A="0" B="4" C="0" D="0" E="META 5:Quellar" F="META 5::" GI="-1" GJ="24" GJN="-1" L="1" O="6" PN="11" PO="11" PV="11"/>
          <SG5 A="0" B="5" C="0" D="0" E="META 4:Quellar" F="META 4::" GI="-1" GJ="25" GJN="-1" L="1" O="6" PN="11" PO="11" PV="11"/>
          <SG6 A="0" B="6" C="0" D="0" E="META 3:Quellar" F="META 3::" GI="-1" GJ="26" GJN="-1" L="1" O="6" PN="11" PO="11" PV="11"/>
          <SG7 A="0" B="7" C="0" D="0" E="META 2:Quellar" F="META 2::" GI="-1" GJ="27" GJN="-1" L="1" O="6" PN="11" PO="11" PV="11"/>
          <SG8 A="0" B="8" C="0" D="0" E="META 1:Quellar" F="META 1::" GI="-1" GJ="28" GJN="-1" L="1" O="6" PN="11" PO="11" PV="11"/>
          <SG9 A="0" B="9" C="0" D="0" E="GENERAL:Quellar" F="GENERAL" GA="0" GB="33" O="0" PN="5" PO="5" PV="7"/>
          <SG10 A="0" B="10" C="0" D="0" E="QUELLAR:Quellar" F="QUELLAR" GA="0" GB="30" O="0" PN="5" PO="2" PV="11"/>
          <SG11 A="0" B="11" C="0" D="0" E="CLEAN:Quellar" F="CLEAN" GA="0" GB="31" O="0" PN="5" PO="2" PV="11"/>
          <SG12 A="0" B="12" C="0" D="0" E="GATE:Quellar" F="GATE" GA="0" GB="32" O="0" PN="5" PO="2" PV="11"/>
          <SG13 A="0" B="13" C="0" D="0" E="LR Link:Quellar" F="LR Link" GA="0" GB="35" O="0" PN="5" PO="3" PV="11"/>
          <SG14 A="0" B="14" C="0" D="0" E="7 SOLO:Quellar" F="7 SOLO" GA="0" GB="36" O="0" PN="5" PO="3" PV="11"/>
          <SG15 A="0" B="15" C="0" D="0" E="6 SOLO:Quellar" F="6 SOLO" GA="0" GB="39" O="0" PN="5" PO="3" PV="11"/>
          <SG16 A="0" B="16" C="0" D="0" E="5 SOLO:Quellar" F="5 SOLO" GA="0" GB="42" O="0" PN="5" PO="3" PV="11"/>
          <SG17 A="0" B="17" C="0" D="0" E="4 SOLO:Quellar" F="4 SOLO" GA="0" GB="45" O="0" PN="5" PO="3" PV="11"/>
          <SG18 A="0" B="18" C="0" D="0" E="3 SOLO:Quellar" F="3 SOLO" GA="0" GB="48" O="0" PN="5" PO="3" PV="11"/>
          <SG19 A="0" B="19" C="0" D="0" E="2 SOLO:Quellar" F="2 SOLO" GA="0" GB="51" O="0" PN="5" PO="3" PV="11"/>
          <SG20 A="0" B="20" C="0" D="0" E="1 SOLO:Quellar" F="1 SOLO" GA="0" GB="54" O="0" PN="5" PO="3" PV="11"/>
          <SG21 A="0" B="21" C="0" D="0" E="0 SOLO:Quellar" F="0 SOLO" GA="0" GB="57" O="0" PN="5" PO="3" PV="11"/>
          <SG22 A="0" B="22" C="0" D="0" E="7 SUB:Quellar" F="7 SUB" GA="0" GB="37" O="0" PN="5" PO="0" PV="14"/>
          <SG23 A="0" B="23" C="0" D="0" E="6 SUB:Quellar" F="6 SUB" GA="0" GB="40" O="0" PN="5" PO="0" PV="14"/>
          <SG24 A="0" B="24" C="0" D="0" E="5 SUB:Quellar" F="5 SUB" GA="0" GB="43" O="0" PN="5" PO="0" PV="14"/>
          <SG25 A="0" B="25" C="0" D="0" E="4 SUB:Quellar" F="4 SUB" GA="0" GB="46" O="0" PN="5" PO="0" PV="14"/>
          <SG26 A="0" B="26" C="0" D="0" E="3 SUB:Quellar" F="3 SUB" GA="0" GB="49" O="0" PN="5" PO="0" PV="14"/>
          <SG27 A="0" B="27" C="0" D="0" E="2 SUB:Quellar" F="2 SUB" GA="0" GB="52" O="0" PN="5" PO="0" PV="14"/>
          <SG28 A="0" B="28" C="0" D="0" E="1 SUB:Quellar" F="1 SUB" GA="0" GB="55" O="0" PN="5" PO="0" PV="14"/>
          <SG29 A="0" B="29" C="0" D="0" E="0 SUB:Quellar" F="0 SUB" GA="0" GB="58" O="0" PN="5" PO="0" PV="14"/>
          <SG30 A="0" B="30" C="0" D="0" E="QUELLAR:Quellar" F="TRANSIENT GATE::" GI="20" GJ="20" GJN="3" L="1" O="0" PN="2" PO="2" PV="11"/>
          <SG31 A="0" B="31" C="0" D="0" E="CLEAN:Quellar" F="CLEANING GATE::" GI="19" GJ="19" GJN="3" L="1" O="0" PN="2" PO="2" PV="11"/>
          <SG32 A="0" B="32" C="0" D="0" E="GATE:Quellar" F="NOISE GATE::" GI="18" GJ="18" GJN="3" L="1" O="0" PN="2" PO="2" PV="11"/>
          <SG33 A="0" B="33" C="0" D="0" E="On:Quellar" F="On" GA="0" GB="34" O="0" PN="5" PO="0" PV="11"/>
          <SG34 A="0" B="34" C="0" D="0" E="On:Quellar" F="BYPASS::" GI="17" GJ="17" GJN="3" L="1" O="0" PN="3" PO="3" PP="3" PV="11"/>
          <SG35 A="0" B="35" C="0" D="0" E="Gain:Quellar" F="GATE INVERT::" GI="16" GJ="16" GJN="3" L="1" O="0" PN="3" PO="3" PV="11"/>
          <SG36 A="0" B="36" C="0" D="0" E="7 SOLO:Quellar" F="SOLO::" GI="15" GJ="15" GJN="1" L="1" O="0" PN="3" PO="3" PV="11"/>
          <SG37 A="0" B="37" C="0" D="0" E="7 SUB:Quellar" F="HIGHER:BAND7::" GA="0" GB="38" L="1" O="4" PN="5" PO="5" PV="14"/>
          <SG38 A="0" B="38" C="0" D="0" E="7 SUB:Quellar" F="*HIGHER Thr:WTSAL7::" GI="14" GJ="14" GJN="0" L="1" O="0" PN="0" PO="0" PV="14"/>
          <SG39 A="0" B="39" C="0" D="0" E="6 SOLO:Quellar" F="SOLO::" GI="13" GJ="13" GJN="1" L="1" O="0" PN="3" PO="3" PV="11"/>
          <SG40 A="0" B="40" C="0" D="0" E="6 SUB:Quellar" F="HIGH:BAND6::" GA="0" GB="41" L="1" O="4" PN="5" PO="5" PV="14"/>
          <SG41 A="0" B="41" C="0" D="0" E="6 SUB:Quellar" F="*HIGH Thr:WTSAL6::" GI="12" GJ="12" GJN="0" L="1" O="0" PN="0" PO="0" PV="14"/>
          <SG42 A="0" B="42" C="0" D="0" E="5 SOLO:Quellar" F="SOLO::" GI="11" GJ="11" GJN="1" L="1" O="0" PN="3" PO="3" PV="11"/>
          <SG43 A="0" B="43" C="0" D="0" E="5 SUB:Quellar" F="MID HIGH:BAND5::" GA="0" GB="44" L="1" O="4" PN="5" PO="5" PV="14"/>
          <SG44 A="0" B="44" C="0" D="0" E="5 SUB:Quellar" F="*MID HIGH Thr:WTSAL5::" GI="10" GJ="10" GJN="0" L="1" O="0" PN="0" PO="0" PV="14"/>
          <SG45 A="0" B="45" C="0" D="0" E="4 SOLO:Quellar" F="SOLO::" GI="9" GJ="9" GJN="1" L="1" O="0" PN="3" PO="3" PV="11"/>
          <SG46 A="0" B="46" C="0" D="0" E="4 SUB:Quellar" F="MID:BAND4::" GA="0" GB="47" L="1" O="4" PN="5" PO="5" PV="14"/>
          <SG47 A="0" B="47" C="0" D="0" E="4 SUB:Quellar" F="*MID Thr:WTSAL4::" GI="8" GJ="8" GJN="0" L="1" O="0" PN="0" PO="0" PV="14"/>
          <SG48 A="0" B="48" C="0" D="0" E="3 SOLO:Quellar" F="SOLO::" GI="7" GJ="7" GJN="1" L="1" O="0" PN="3" PO="3" PV="11"/>
          <SG49 A="0" B="49" C="0" D="0" E="3 SUB:Quellar" F="MID LOW:BAND3::" GA="0" GB="50" L="1" O="4" PN="5" PO="5" PV="14"/>
          <SG50 A="0" B="50" C="0" D="0" E="3 SUB:Quellar" F="*MID LOW Thr:WTSAL3::" GI="6" GJ="6" GJN="0" L="1" O="0" PN="0" PO="0" PV="14"/>
          <SG51 A="0" B="51" C="0" D="0" E="2 SOLO:Quellar" F="SOLO::" GI="5" GJ="5" GJN="1" L="1" O="0" PN="3" PO="3" PV="11"/>
          <SG52 A="0" B="52" C="0" D="0" E="2 SUB:Quellar" F="LOW MID:BAND2::" GA="0" GB="53" L="1" O="4" PN="5" PO="5" PV="14"/>
          <SG53 A="0" B="53" C="0" D="0" E="2 SUB:Quellar" F="*LOW MID Thr:WTSAL2::" GI="4" GJ="4" GJN="0" L="1" O="0" PN="0" PO="0" PV="14"/>
          <SG54 A="0" B="54" C="0" D="0" E="1 SOLO:Quellar" F="SOLO::" GI="3" GJ="3" GJN="1" L="1" O="0" PN="3" PO="3" PV="11"/>
          <SG55 A="0" B="55" C="0" D="0" E="1 SUB:Quellar" F="LOW:BAND1::" GA="0" GB="56" L="1" O="4" PN="5" PO="5" PV="14"/>
          <SG56 A="0" B="56" C="0" D="0" E="1 SUB:Quellar" F="*LOW Thr:WTSAL1::" GI="2" GJ="2" GJN="0" L="1" O="0" PN="0" PO="0" PV="14"/>
          <SG57 A="0" B="57" C="0" D="0" E="0 SOLO:Quellar" F="SOLO::" GI="1" GJ="1" GJN="1" L="1" O="0" PN="3" PO="3" PV="11"/>
          <SG58 A="0" B="58" C="0" D="0" E="0 SUB:Quellar" F="SUB:BAND0::" GA="0" GB="59" L="1" O="4" PN="5" PO="5" PV="14"/>
          <SG59 A="0" B="59" C="0" D="0" E="0 SUB:Quellar" F="*SUB Thr:WTSAL0::" GI="0" GJ="0" GJN="0" L="1" O="0" PN="0" PO="0" PV="14"/>
        </Structure>
      </SGCHAIN>
    </SGC>
    <PGUI
      SHO="1"
      A="446097"
      B="1"
      C="0"
      D="25"
      F="2"
      G="75000"
      H="QORV Quellar"
      EP0="1300000"
      EC0="21"
      ES0="1"
      EN0="Dry/Wet:Quellar"
      EP1="1300000"
      EC1="21"
      ES1="1"
      EN1="META 8:Quellar"
      EP2="1300000"
      EC2="21"
      ES2="1"
      EN2="META 7:Quellar"
      EP3="1300000"
      EC3="21"
      ES3="1"
      EN3="META 6:Quellar"
      EP4="1300000"
      EC4="21"
      ES4="1"
      EN4="META 5:Quellar"
      EP5="1300000"
      EC5="21"
      ES5="1"
      EN5="META 4:Quellar"
      EP6="1300000"
      EC6="21"
      ES6="1"
      EN6="META 3:Quellar"
      EP7="1300000"
      EC7="19"
      ES7="1"
      EN7="META 2:Quellar"
      EP8="1300000"
      EC8="18"
      ES8="1"
      EN8="META 1:Quellar"
      EP9="1300000"
      EC9="21"
      ES9="1"
      EN9="GENERAL:Quellar"
      EP10="1300000"
      EC10="21"
      ES10="1"
      EN10="QUELLAR:Quellar"
      EP11="1300000"
      EC11="21"
      ES11="1"
      EN11="CLEAN:Quellar"
      EP12="1300000"
      EC12="21"
      ES12="1"
      EN12="GATE:Quellar"
      EP13="1300000"
      EC13="21"
      ES13="1"
      EN13="LR Link:Quellar"
      EP14="1300000"
      EC14="21"
      ES14="1"
      EN14="7 SOLO:Quellar"
      EP15="1300000"
      EC15="21"
      ES15="1"
      EN15="6 SOLO:Quellar"
      EP16="1300000"
      EC16="21"
      ES16="1"
      EN16="5 SOLO:Quellar"
      EP17="1300000"
      EC17="21"
      ES17="1"
      EN17="4 SOLO:Quellar"
      EP18="1300000"
      EC18="21"
      ES18="1"
      EN18="3 SOLO:Quellar"
      EP19="1300000"
      EC19="21"
      ES19="1"
      EN19="2 SOLO:Quellar"
      EP20="1300000"
      EC20="21"
      ES20="1"
      EN20="1 SOLO:Quellar"
      EP21="1300000"
      EC21="21"
      ES21="1"
      EN21="0 SOLO:Quellar"
      EP22="1300000"
      EC22="21"
      ES22="1"
      EN22="7 SUB:Quellar"
      EP23="1300000"
      EC23="21"
      ES23="1"
      EN23="6 SUB:Quellar"
      EP24="1300000"
      EC24="21"
      ES24="1"
      EN24="5 SUB:Quellar"
      EP25="1300000"
      EC25="21"
      ES25="1"
      EN25="4 SUB:Quellar"
      EP26="1300000"
      EC26="21"
      ES26="1"
      EN26="3 SUB:Quellar"
      EP27="1300000"
      EC27="21"
      ES27="1"
      EN27="2 SUB:Quellar"
      EP28="1300000"
      EC28="21"
      ES28="1"
      EN28="1 SUB:Quellar"
      EP29="1300000"
      EC29="21"
      ES29="1"
      EN29="0 SUB:Quellar"
      EP30="1300000"
      EC30="21"
      ES30="1"
      EN30="QUELLAR:Quellar"
      EP31="1300000"
      EC31="21"
      ES31="1"
      EN31="CLEAN:Quellar"
      EP32="1300000"
      EC32="21"
      ES32="1"
      EN32="GATE:Quellar"
      EP33="1300000"
      EC33="21"
      ES33="1"
      EN33="On:Quellar"
      EP34="1300000"
      EC34="17"
      ES34="1"
      EN34="On:Quellar"
      EP35="1300000"
      EC35="16"
      ES35="1"
      EN35="Gain:Quellar"
      EP36="1300000"
      EC36="15"
      ES36="1"
      EN36="7 SOLO:Quellar"
      EP37="1300000"
      EC37="14"
      ES37="1"
      EN37="7 SUB:Quellar"
      EP38="1300000"
      EC38="14"
      ES38="1"
      EN38="7 SUB:Quellar"
      EP39="1300000"
      EC39="13"
      ES39="1"
      EN39="6 SOLO:Quellar"
      EP40="1300000"
      EC40="12"
      ES40="1"
      EN40="6 SUB:Quellar"
      EP41="1300000"
      EC41="12"
      ES41="1"
      EN41="6 SUB:Quellar"
      EP42="1300000"
      EC42="11"
      ES42="1"
      EN42="5 SOLO:Quellar"
      EP43="1300000"
      EC43="10"
      ES43="1"
      EN43="5 SUB:Quellar"
      EP44="1300000"
      EC44="10"
      ES44="1"
      EN44="5 SUB:Quellar"
      EP45="1300000"
      EC45="9"
      ES45="1"
      EN45="4 SOLO:Quellar"
      EP46="1300000"
      EC46="8"
      ES46="1"
      EN46="4 SUB:Quellar"
      EP47="1300000"
      EC47="8"
      ES47="1"
      EN47="4 SUB:Quellar"
      EP48="1300000"
      EC48="7"
      ES48="1"
      EN48="3 SOLO:Quellar"
      EP49="1300000"
      EC49="6"
      ES49="1"
      EN49="3 SUB:Quellar"
      EP50="1300000"
      EC50="6"
      ES50="1"
      EN50="3 SUB:Quellar"
      EP51="1300000"
      EC51="5"
      ES51="1"
      EN51="2 SOLO:Quellar"
      EP52="1300000"
      EC52="4"
      ES52="1"
      EN52="2 SUB:Quellar"
      EP53="1300000"
      EC53="4"
      ES53="1"
      EN53="2 SUB:Quellar"
      EP54="1300000"
      EC54="3"
      ES54="1"
      EN54="1 SOLO:Quellar"
      EP55="1300000"
      EC55="2"
      ES55="1"
      EN55="1 SUB:Quellar"
      EP56="1300000"
      EC56="2"
      ES56="1"
      EN56="1 SUB:Quellar"
      EP57="1300000"
      EC57="1"
      ES57="1"
      EN57="0 SOLO:Quellar"
      EP58="1300000"
      EC58="0"
      ES58="1"
      EN58="0 SUB:Quellar"
      EP59="1300000"
      EC59="0"
      ES59="1"
      EN59="0 SUB:Quellar"
    />
  </ALL_FX>
</DFX>
)";
} // namespace shippedstructure
