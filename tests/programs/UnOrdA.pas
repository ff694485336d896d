unit UnOrdA;
interface
uses UnOrdC;

function NameA: string;

implementation

function NameA: string;
begin
  Result := 'A(' + NameC + ')';
end;

begin
  trace('init UnOrdA, C is ' + NameC);
end.
