unit UnRight;
interface

function RightName: string;

implementation
uses UnShared;

function RightName: string;
begin
  Visit('right');
  Result := 'right';
end;

begin
  Visit('right-init');
  trace('UnRight initialised, visits ' + IntToStr(Visits));
end.
