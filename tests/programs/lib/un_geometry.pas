unit UnGeometry;
// Found through "in" in the program's uses clause: the file name need not match
// the unit's name, and the unit may find its own units next to the program.
interface
uses UnGeoUnits;

type
  TVec = record
    x, y: Integer;
  end;

function Vec(x, y: Integer): TVec;
function Describe(v: TVec): string;

implementation

function Vec(x, y: Integer): TVec;
begin
  Result.x := x;
  Result.y := y;
end;

function Describe(v: TVec): string;
begin
  Result := '(' + IntToStr(v.x) + UnitSuffix + ', ' + IntToStr(v.y) + UnitSuffix + ')';
end;

begin
  trace('UnGeometry from lib');
end.
