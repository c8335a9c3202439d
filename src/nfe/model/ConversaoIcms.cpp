/*
 * Converts the ICMS tax-situation members to their codes and to the layout groups that carry them,
 * through constant tables searched by member or by code. CST has separate tables for writing and
 * reading, because several members share one written code and the text alone cannot tell them
 * apart. The group tables go one way only, as many members fall into one group.
 */
#include "nfe/model/Conversao.h"

#include "nfe/model/TabelaCodigos.h"

namespace qv::nfe {
namespace {

using C = TfisCSTIcms;

// Keyed by member, so repeated codes do no harm in this direction. A round trip may change the
// member: cstPart10 writes "10", and StrToCSTIcms reads that as cst10.
constexpr CodigoEnumerado<C> tabCSTIcmsEscrita[] = {
    {C::cstVazio, ""},    {C::cst00, "00"},     {C::cst10, "10"},     {C::cst20, "20"},
    {C::cst30, "30"},     {C::cst40, "40"},     {C::cst41, "41"},     {C::cst45, "45"},
    {C::cst50, "50"},     {C::cst51, "51"},     {C::cst60, "60"},     {C::cst70, "70"},
    {C::cst80, "80"},     {C::cst81, "81"},     {C::cst90, "90"},     {C::cstICMSOutraUF, "90"},
    {C::cstICMSSN, "SN"}, {C::cstPart10, "10"}, {C::cstPart90, "90"}, {C::cstRep41, "41"},
    {C::cstRep60, "60"},  {C::cst02, "02"},     {C::cst15, "15"},     {C::cst53, "53"},
    {C::cst61, "61"},
};

// Codes must stay unique here. As the later of two equal codes wins, a plain "10" on cstPart10
// would take over every ordinary "10". The first row is also the result for an unlisted text, so
// cstVazio has to stay on top.
constexpr CodigoEnumerado<C> tabCSTIcmsLeitura[] = {
    {C::cstVazio, ""},      {C::cst00, "00"},         {C::cst10, "10"},         {C::cst20, "20"},
    {C::cst30, "30"},       {C::cst40, "40"},         {C::cst41, "41"},         {C::cst45, "45"},
    {C::cst50, "50"},       {C::cst51, "51"},         {C::cst60, "60"},         {C::cst70, "70"},
    {C::cst80, "80"},       {C::cst81, "81"},         {C::cst90, "90"},         {C::cstICMSOutraUF, "91"},
    {C::cstICMSSN, "SN"},   {C::cstPart10, "10part"}, {C::cstPart90, "90part"}, {C::cstRep41, "41rep"},
    {C::cstRep60, "60rep"}, {C::cst02, "02"},         {C::cst15, "15"},         {C::cst53, "53"},
    {C::cst61, "61"},
};

// Members that share a layout group repeat its suffix: cst40, cst41 and cst50 all give "06".
// cst45, cstICMSOutraUF and cstICMSSN have no row and so give the empty text.
constexpr CodigoEnumerado<C> tabCSTIcmsIDGrupo[] = {
    {C::cst00, "02"},     {C::cst10, "03"},      {C::cst20, "04"},      {C::cst30, "05"},
    {C::cst40, "06"},     {C::cst41, "06"},      {C::cst50, "06"},      {C::cst51, "07"},
    {C::cst60, "08"},     {C::cst70, "09"},      {C::cst80, "10"},      {C::cst81, "11"},
    {C::cst90, "12"},     {C::cstPart10, "10a"}, {C::cstPart90, "10a"}, {C::cstRep41, "10b"},
    {C::cstRep60, "10b"}, {C::cst02, "13"},      {C::cst15, "14"},      {C::cst53, "15"},
    {C::cst61, "16"},
};

using S = TfisCSOSNIcms;

// The group is named after one of its codes: 103, 300 and 400 go with 102, and 203 goes with 202.
// tabCSOSNIDGrupo must split the members the same way, or name and ID would point to different
// groups.
constexpr CodigoEnumerado<S> tabCSOSNGrupo[] = {
    {S::csosn101, "101"}, {S::csosn102, "102"}, {S::csosn103, "102"}, {S::csosn300, "102"},
    {S::csosn400, "102"}, {S::csosn201, "201"}, {S::csosn202, "202"}, {S::csosn203, "202"},
    {S::csosn500, "500"}, {S::csosn900, "900"},
};

constexpr CodigoEnumerado<S> tabCSOSNIDGrupo[] = {
    {S::csosn101, "10c"}, {S::csosn102, "10d"}, {S::csosn103, "10d"}, {S::csosn300, "10d"},
    {S::csosn400, "10d"}, {S::csosn201, "10e"}, {S::csosn202, "10f"}, {S::csosn203, "10f"},
    {S::csosn500, "10g"}, {S::csosn900, "10h"},
};

} // namespace

std::string CSTIcmsToStr(TfisCSTIcms valor) {
    return BuscarCodigoPorEnumerado<C>(valor, tabCSTIcmsEscrita);
}

TfisCSTIcms StrToCSTIcms(bool& ok, std::string_view codigo) {
    return BuscarEnumeradoPorCodigo<C>(ok, codigo, tabCSTIcmsLeitura);
}

std::string CSTIcmsToIDGrupo(TfisCSTIcms valor) {
    return BuscarCodigoPorEnumerado<C>(valor, tabCSTIcmsIDGrupo);
}

std::string CSOSNIcmsToIDGrupo(TfisCSOSNIcms valor) {
    return BuscarCodigoPorEnumerado<S>(valor, tabCSOSNIDGrupo);
}

std::string CSOSNIcmsToGrupo(TfisCSOSNIcms valor) {
    return BuscarCodigoPorEnumerado<S>(valor, tabCSOSNGrupo);
}

} // namespace qv::nfe
